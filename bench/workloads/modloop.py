# Numeric loop at module level: every variable is a global. An optional second argument sets
# the number of iterations.
import sys

n = int(sys.argv[2]) if len(sys.argv) > 2 else 16000000
s = 0
c = 0
x = 1
for i in range(1, n + 1):
    x = (x * 31 + i) % 65536
    if x < 32768:
        s = (s + x) % 1000003
    else:
        c = c + 1
print("modloop " + str(s) + " " + str(c))
