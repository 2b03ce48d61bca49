# Errors raised two calls down and caught by the caller: an exception carrying a number on every
# fourth call, a division by zero on every third. An optional second argument sets the number of
# iterations.
import sys


class ScriptError(Exception):
    def __init__(self, number):
        self.number = number


def inner(n):
    if n % 4 == 0:
        raise ScriptError(1000 + n % 7)
    return 1000 // (n % 3)


def middle(n):
    return inner(n) + 1


def main(n):
    s = 0
    for i in range(1, n + 1):
        try:
            s = (s + middle(i)) % 1000003
        except ScriptError as e:
            s = (s + e.number) % 1000003
        except ZeroDivisionError:
            s = (s + 11) % 1000003
    print("errframes " + str(s))


main(int(sys.argv[2]) if len(sys.argv) > 2 else 1500000)
