# Regular-expression replace over a large text: 10.8 million characters of words and numbers, 2
# million matches, each number wrapped in brackets. Measures the time and the peak memory of one re.sub.
import re

k = 7
parts = []
for i in range(1, 1001):
    k = (k * 1021 + 12345) % 1048576
    parts.append("ab" + str(k % 1000) + " cd" + str(k % 97) + " ")
text = "".join(parts) * 1000
r = re.sub(r"([0-9]+)", r"<\1>", text)
print("replace " + str(len(text)) + " " + str(len(r)) + " " + r[4999999:5000023])
