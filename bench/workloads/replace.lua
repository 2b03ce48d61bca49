-- Global pattern replace over a large text: 10.8 million characters of words and numbers, 2 million
-- matches, each number wrapped in brackets. Measures the time and the peak memory of one gsub.
local k = 7
local parts = {}
for i = 1, 1000 do
  k = (k * 1021 + 12345) % 1048576
  parts[i] = "ab" .. (k % 1000) .. " cd" .. (k % 97) .. " "
end
local text = string.rep(table.concat(parts), 1000)
local r = text:gsub("([0-9]+)", "<%1>")
print("replace " .. #text .. " " .. #r .. " " .. r:sub(5000000, 5000023))
