-- Errors raised two calls down and caught by the caller's pcall: error() with a number on every
-- fourth call, a run-time error (arithmetic on nil) on every third. An optional second argument
-- sets the number of iterations.
local quotients = {[1] = 1000, [2] = 500}

local function inner(n)
  if n % 4 == 0 then error(1000 + n % 7, 0) end
  return quotients[n % 3] + 0
end

local function middle(n)
  return inner(n) + 1
end

local function main(n)
  local s = 0
  for i = 1, n do
    local ok, v = pcall(middle, i)
    if ok or type(v) == "number" then
      s = (s + v) % 1000003
    else
      s = (s + 11) % 1000003
    end
  end
  print("errframes " .. s)
end

main(tonumber(arg[2]) or 1500000)
