-- A user-written quicksort (Hoare partition, middle pivot) over pseudo-random integers.
-- LuaJIT (Lua 5.1) has no // operator; math.floor of the quotient stands in for it.
local a = {}
local function qsort(lo, hi)
  local i, j = lo, hi
  local pivot = a[math.floor((lo + hi) / 2)]
  while i <= j do
    while a[i] < pivot do i = i + 1 end
    while a[j] > pivot do j = j - 1 end
    if i <= j then
      local t = a[i]
      a[i] = a[j]
      a[j] = t
      i = i + 1
      j = j - 1
    end
  end
  if lo < j then qsort(lo, j) end
  if i < hi then qsort(i, hi) end
end

local n = 100000
local seed = 42
local check, bad = 0, 0
for rep = 1, 6 do
  for i = 0, n - 1 do
    seed = (seed * 1021 + 12345) % 1048576
    a[i] = seed
  end
  qsort(0, n - 1)
  for i = 1, n - 1 do
    if a[i - 1] > a[i] then bad = bad + 1 end
  end
  for i = 0, n - 1, 10 do
    check = (check * 31 + a[i]) % 1000003
  end
end
print("quicksort " .. check .. " " .. bad .. " " .. a[0] .. " " .. a[n - 1])
