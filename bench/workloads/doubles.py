# Double arithmetic in a loop: / always gives a float, and the sums stay floats. The checksum
# is taken from whole parts so that every language prints the same digits. An optional second
# argument sets the number of iterations.
import math
import sys


def main(n):
    acc = 0
    y = 1
    for i in range(1, n + 1):
        acc = acc + i / 3
        y = y * 0.5 + i * 0.25
    print("doubles " + str(math.floor(acc - math.floor(acc / 1000003) * 1000003)) + " " + str(math.floor(y)))


main(int(sys.argv[2]) if len(sys.argv) > 2 else 22000000)
