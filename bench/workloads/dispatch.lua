-- Dispatch on file names: split off the extension, fold its case, choose among constants.
local function kind(name)
  local p = string.find(name, "%.[^%.]*$")
  local ext
  if p == nil then ext = "" else ext = string.lower(string.sub(name, p + 1)) end
  if ext == "txt" or ext == "log" or ext == "md" then return 1
  elseif ext == "jpg" or ext == "jpeg" or ext == "png" or ext == "gif" then return 2
  elseif ext == "exe" or ext == "dll" then return 3
  elseif ext == "zip" or ext == "7z" or ext == "gz" then return 4
  elseif ext == "vbs" or ext == "js" then return 5
  else return 0 end
end

local exts = {"TXT", "log", "Md", "jpg", "JPEG", "png", "gif", "exe", "dll", "zip", "7z", "gz", "vbs", "js", "doc", "bin"}
local names = {}
local k = 11
for i = 0, 999 do
  k = (k * 1103 + 4567) % 65536
  names[i] = "file" .. k .. "." .. exts[k % 16 + 1]
end
names[7] = "noext"
local total = 0
for rep = 1, 1000 do
  for i = 0, 999 do
    total = (total + kind(names[i]) * (i % 7 + 1)) % 1000003
  end
end
print("dispatch " .. total)
