-- Double arithmetic in a loop: / always gives a float, and the sums stay floats. The checksum
-- is taken from whole parts so that every language prints the same digits. An optional second
-- argument sets the number of iterations.
local function main(n)
  local acc, y = 0, 1
  for i = 1, n do
    acc = acc + i / 3
    y = y * 0.5 + i * 0.25
  end
  print(string.format("doubles %d %d", math.floor(acc - math.floor(acc / 1000003) * 1000003),
                      math.floor(y)))
end

main(tonumber(arg[2]) or 22000000)
