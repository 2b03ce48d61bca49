-- Errors raised and caught in one function: error() with a number under pcall, and a run-time
-- error (arithmetic on nil, as 1000 // 0 has no portable form) on every third iteration. An
-- optional second argument sets the number of iterations.
local quotients = {[1] = 1000, [2] = 500}

local function quotient(r)
  return quotients[r] + 0
end

local function main(n)
  local s = 0
  for i = 1, n do
    local _, e = pcall(error, 1000 + i % 7, 0)
    s = s + e
    local ok = pcall(quotient, i % 3)
    if not ok then s = s + 11 end
    s = s % 1000003
  end
  print("errlocal " .. s)
end

main(tonumber(arg[2]) or 1250000)
