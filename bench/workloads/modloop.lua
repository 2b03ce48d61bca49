-- Numeric loop at module level: the main chunk's own variables. An optional second argument
-- sets the number of iterations.
local n = tonumber(arg[2]) or 16000000
local s, c, x = 0, 0, 1
for i = 1, n do
  x = (x * 31 + i) % 65536
  if x < 32768 then
    s = (s + x) % 1000003
  else
    c = c + 1
  end
end
print("modloop " .. s .. " " .. c)
