# Errors raised and caught in one function: raise of an exception carrying a number, and a
# division by zero on every third iteration. An optional second argument sets the number of
# iterations.
import sys


class ScriptError(Exception):
    def __init__(self, number):
        self.number = number


def main(n):
    s = 0
    for i in range(1, n + 1):
        try:
            raise ScriptError(1000 + i % 7)
        except ScriptError as e:
            s = s + e.number
        try:
            q = 1000 // (i % 3)
        except ZeroDivisionError:
            s = s + 11
        s = s % 1000003
    print("errlocal " + str(s))


main(int(sys.argv[2]) if len(sys.argv) > 2 else 1250000)
