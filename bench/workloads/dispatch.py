# Dispatch on file names: split off the extension, fold its case, choose among constants.
def kind(name):
    p = name.rfind(".")
    ext = "" if p < 0 else name[p + 1:].lower()
    if ext == "txt" or ext == "log" or ext == "md":
        return 1
    elif ext == "jpg" or ext == "jpeg" or ext == "png" or ext == "gif":
        return 2
    elif ext == "exe" or ext == "dll":
        return 3
    elif ext == "zip" or ext == "7z" or ext == "gz":
        return 4
    elif ext == "vbs" or ext == "js":
        return 5
    return 0


def main():
    exts = "TXT log Md jpg JPEG png gif exe dll zip 7z gz vbs js doc bin".split(" ")
    names = [None] * 1000
    k = 11
    for i in range(1000):
        k = (k * 1103 + 4567) % 65536
        names[i] = "file%d.%s" % (k, exts[k % 16])
    names[7] = "noext"
    total = 0
    for rep in range(1000):
        for i in range(1000):
            total = (total + kind(names[i]) * (i % 7 + 1)) % 1000003
    print("dispatch %d" % total)


main()
