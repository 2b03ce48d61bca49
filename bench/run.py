#!/usr/bin/env python3
"""Runs the benchmark workloads in our engine, Lua 5.4, LuaJIT and CPython side by side.

Each workload exists as NAME.vbs, NAME.lua and NAME.py in bench/workloads and prints one
checksum line; the lines must be identical, otherwise the run fails. LuaJIT runs NAME.lua with
its compiler off (-joff), or NAME.luajit.lua where Lua 5.4's syntax needs another form; its
column appears when luajit is installed. Runs are interleaved (vbs, lua, luajit, py, vbs, ...)
so that a change in machine load hits all alike. Reported figures are medians of wall-clock
seconds, including interpreter start-up, and of peak resident memory.
"""

import argparse
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
WORKLOADS_DIR = HERE / "workloads"
WORKLOADS = ["fib", "numloop", "modloop", "doubles", "concat", "join", "strfuncs", "quicksort", "dict",
             "classes", "regexp", "filescan", "dispatch"]
# The known weak spots, shown below the workloads and left out of their geometric mean, since
# a ratio of many times Lua's would hide every other change in it.
WEAK_SPOTS = ["errlocal", "errframes", "replace"]
# Workloads that take their number of iterations as an optional second argument (--count).
SIZED = ["modloop", "doubles", "errlocal", "errframes"]
LANGS = ["vbs", "lua", "luajit", "py"]
LANG_TITLES = {"vbs": "vbs", "lua": "lua", "luajit": "luajit", "py": "python"}
TIMEOUT = 600

# Compile-speed sources: one FileType function whose body is a large multi-way branch.
COMPILE_LINES = 10000
CASE_LINES = 6  # lines each branch of the generated FileType takes


def generate_vbs(cases):
    out = [
        "' Generated: one FileType function with a large Select Case; defined, never called.",
        "Function FileType(APath, AName)",
        "    Dim p, ext",
        '    p = InStrRev(AName, ".")',
        "    If p = 0 Then",
        '        FileType = "File"',
        "        Exit Function",
        "    End If",
        "    ext = LCase(Mid(AName, p + 1))",
        "    Select Case ext",
    ]
    for i in range(cases):
        out += [
            f'        Case "ext{i}", "alt{i}"',
            f"            If Len(APath) > {i % 50} Then",
            f'                FileType = "Kind {i} (" & UCase(ext) & ")"',
            "            Else",
            f'                FileType = "Kind " & CStr({i} * 3 + 1)',
            "            End If",
        ]
    out += [
        "        Case Else",
        '            FileType = "Unknown " & ext',
        "    End Select",
        "End Function",
    ]
    return out


def generate_lua(cases):
    out = [
        "-- Generated: one FileType function with a large if/elseif chain; compiled, never called.",
        "function FileType(APath, AName)",
        '  local p = AName:match(".*()%.")',
        "  if p == nil then",
        '    return "File"',
        "  end",
        "  local ext = AName:sub(p + 1):lower()",
    ]
    for i in range(cases):
        kw = "if" if i == 0 else "elseif"
        out += [
            f'  {kw} ext == "ext{i}" or ext == "alt{i}" then',
            f"    if #APath > {i % 50} then",
            f'      return "Kind {i} (" .. ext:upper() .. ")"',
            "    else",
            f'      return "Kind " .. tostring({i} * 3 + 1)',
            "    end",
        ]
    out += [
        "  else",
        '    return "Unknown " .. ext',
        "  end",
        "end",
    ]
    return out


def generate_py(cases):
    out = [
        "# Generated: one FileType function with a large match statement; compiled, never called.",
        "def FileType(APath, AName):",
        '    p = AName.rfind(".")',
        "    if p < 0:",
        '        return "File"',
        "    ext = AName[p + 1:].lower()",
        "    match ext:",
    ]
    for i in range(cases):
        out += [
            f'        case "ext{i}" | "alt{i}":',
            f"            if len(APath) > {i % 50}:",
            f'                return "Kind {i} (" + ext.upper() + ")"',
            "            else:",
            f'                return "Kind " + str({i} * 3 + 1)',
            "",
        ]
    out += [
        "        case _:",
        '            return "Unknown " + ext',
    ]
    return out


def write_compile_sources(directory):
    cases = (COMPILE_LINES - 20) // CASE_LINES  # leave room for the fixed head and tail
    paths = {}
    for lang, gen in (("vbs", generate_vbs), ("lua", generate_lua), ("py", generate_py)):
        lines = gen(cases)
        # Pad with comment lines so every source is exactly COMPILE_LINES long.
        marker = {"vbs": "'", "lua": "--", "py": "#"}[lang]
        lines += [f"{marker} padding"] * max(0, COMPILE_LINES - len(lines))
        path = Path(directory) / f"filetype_compile.{lang}"
        path.write_text("\n".join(lines) + "\n")
        paths[lang] = path
    empty = {}
    for lang in ("vbs", "lua", "py"):
        path = Path(directory) / f"empty.{lang}"
        path.write_text("")
        empty[lang] = path
    return paths, empty


# The large script: BIG_FUNCTIONS small functions, each followed by one call of it at module
# level, nine lines apiece (about 14 MB of VBScript). It compiles and runs as a whole.
BIG_FUNCTIONS = 100000


def big_unit(lang, i):
    k = i % 100
    if lang == "vbs":
        return [f"Function F{i}(a, b)", "  Dim t", "  t = a + b * 3", f"  If t > {k} Then", f"    t = t - {k}",
                "  End If", f"  F{i} = t Mod 1000003", "End Function", f"s = F{i}(s, {i % 1000})"]
    if lang == "lua":
        return [f"function F{i}(a, b)", "  local t", "  t = a + b * 3", f"  if t > {k} then", f"    t = t - {k}",
                "  end", "  return t % 1000003", "end", f"s = F{i}(s, {i % 1000})"]
    return [f"def F{i}(a, b):", "", "  t = a + b * 3", f"  if t > {k}:", f"    t = t - {k}",
            "", "  return t % 1000003", "", f"s = F{i}(s, {i % 1000})"]


def write_big_sources(directory):
    heads = {"vbs": ["Dim s", "s = 0"], "lua": ["local s = 0"], "py": ["s = 0"]}
    tails = {"vbs": ['WScript.Echo "compile900k " & s'], "lua": ['print("compile900k " .. s)'],
             "py": ['print("compile900k " + str(s))']}
    paths = {}
    for lang in ("vbs", "lua", "py"):
        path = Path(directory) / f"compile900k.{lang}"
        with open(path, "w") as f:
            f.write("\n".join(heads[lang]) + "\n")
            for i in range(BIG_FUNCTIONS):
                f.write("\n".join(big_unit(lang, i)) + "\n")
            f.write("\n".join(tails[lang]) + "\n")
        paths[lang] = path
    return paths


def write_scan_data(path):
    """The text file that filescan reads: 50 000 short lines of words and numbers, LF-separated."""
    words = "alpha beta gamma delta epsilon zeta eta theta".split(" ")
    k = 3
    lines = []
    for i in range(1, 50001):
        k = (k * 1021 + 12345) % 1048576
        lines.append(f"line {i} {words[k % 8]} {k % 1000} {words[(k // 8) % 8]}\n")
    Path(path).write_bytes("".join(lines).encode("ascii"))


class Runner:
    def __init__(self, vbsrun, lua, luac, luajit, python, argv=(), memory_tool=None):
        self.argv = list(argv)  # passed to every workload run (not to compile-only runs)
        self.memory_tool = memory_tool
        self.vbsrun = vbsrun
        self.lua = lua
        self.luac = luac
        self.luajit = luajit
        self.python = python

    def command(self, lang, path, compile_only=False, extra=()):
        argv = [] if compile_only else self.argv + list(extra)
        if lang == "vbs":
            return [self.vbsrun, str(path)] + argv
        if lang == "lua":
            return [self.luac, "-p", str(path)] if compile_only else [self.lua, str(path)] + argv
        if lang == "luajit":
            # -b parses and writes the bytecode, the nearest it has to luac -p.
            return [self.luajit, "-b", str(path), os.devnull] if compile_only else \
                [self.luajit, "-joff", str(path)] + argv
        if compile_only:
            return [self.python, "-m", "py_compile", str(path)]
        return [self.python, str(path)] + argv


def source_of(directory, name, lang):
    """The file a language runs for a workload."""
    if lang == "luajit":
        own = directory / f"{name}.luajit.lua"
        return own if own.is_file() else directory / f"{name}.lua"
    return directory / f"{name}.{lang}"


def run_once(cmd, memory_tool=None):
    """Runs cmd to the end. Returns (wall seconds, stdout, stderr, peak resident KB, exit code);
    seconds is None when it could not run or ran out of time. The peak is measured only with
    memory_tool (GNU time): a child started from this script would count this script's own
    memory as its peak."""
    rss_file = None
    if memory_tool:
        fd, rss_file = tempfile.mkstemp(prefix="vbsbench-rss-")
        os.close(fd)
        cmd = [memory_tool, "-f", "%M", "-o", rss_file] + list(cmd)
    try:
        start = time.perf_counter()
        try:
            proc = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            return None, "", f"timed out after {TIMEOUT} s", None, None
        except OSError as e:
            return None, "", str(e), None, None
        elapsed = time.perf_counter() - start
        rss = None
        if rss_file:
            lines = Path(rss_file).read_text().split()
            rss = int(lines[-1]) if lines and lines[-1].isdigit() else None
    finally:
        if rss_file:
            os.unlink(rss_file)
    out = proc.stdout.decode("utf-8", "replace").strip()
    err = proc.stderr.decode("utf-8", "replace").strip()
    return elapsed, out, err, rss, proc.returncode


def time_once(cmd, memory_tool=None):
    elapsed, out, err, rss, code = run_once(cmd, memory_tool)
    if elapsed is not None and code != 0:
        return None, out, f"exit code {code}: {err}", rss
    return elapsed, out, err, rss


def measure(rows, langs, runner, repeats, log, memory_labels=()):
    """rows: list of (label, {lang: (path, compile_only)}); a language a row has no source for
    is not run. The rows in memory_labels run under GNU time for their peak memory, which adds
    a few milliseconds to each run. Returns {label: {lang: result}}."""
    results = {label: {lang: {"times": [], "rss": [], "outputs": set(), "error": None, "skipped": lang not in sources}
                       for lang in langs} for label, sources in rows}
    for rep in range(repeats):
        for label, sources in rows:
            for lang in langs:
                res = results[label][lang]
                if res["error"] or res["skipped"]:
                    continue
                path, compile_only = sources[lang]
                tool = runner.memory_tool if label in memory_labels else None
                elapsed, out, err, rss = time_once(runner.command(lang, path, compile_only), tool)
                if elapsed is None:
                    res["error"] = err
                    log(f"  {label}.{lang}: FAILED ({err})")
                    continue
                res["times"].append(elapsed)
                if rss is not None:
                    res["rss"].append(rss)
                res["outputs"].add(out)
            log(f"  round {rep + 1}/{repeats}: {label} done")
    return results


def median(res):
    return statistics.median(res["times"]) if res["times"] and not res["error"] else None


def median_mb(res):
    return statistics.median(res["rss"]) / 1024 if res["rss"] and not res["error"] else None


def fmt_time(t):
    return "-" if t is None else f"{t:.3f}"


def fmt_ratio(r):
    return "-" if r is None else f"{r:.2f}"


def fmt_mb(m):
    return "-" if m is None else f"{m:.1f}"


def ratio(a, b):
    if a is None or b is None or b <= 0:
        return None
    return a / b


def geomean(values):
    values = [v for v in values if v is not None and v > 0]
    if not values:
        return None
    return math.exp(sum(math.log(v) for v in values) / len(values))


def print_table(header, rows, markdown, out=sys.stdout):
    """rows: lists of strings as long as header; None marks a separator."""
    if markdown:
        print("| " + " | ".join(header) + " |", file=out)
        print("|" + "|".join(["---"] + ["---:"] * (len(header) - 1)) + "|", file=out)
        for row in rows:
            if row is not None:
                print("| " + " | ".join(row) + " |", file=out)
        return
    widths = [max(len(header[i]), *(len(r[i]) for r in rows if r is not None)) for i in range(len(header))]

    def line(cells):
        return "  ".join(c.ljust(widths[0]) if i == 0 else c.rjust(widths[i]) for i, c in enumerate(cells))

    print(line(header), file=out)
    print("-" * len(line(header)), file=out)
    for row in rows:
        print("-" * len(line(header)) if row is None else line(row), file=out)


def main():
    global WORKLOADS_DIR, WORKLOADS, WEAK_SPOTS
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("workloads", nargs="*", help=f"workloads to run (default: all of "
                        f"{', '.join(WORKLOADS + WEAK_SPOTS)})")
    parser.add_argument("--dir", help="run the workloads of this folder instead (every NAME with "
                        "NAME.vbs, NAME.lua and NAME.py, alphabetically)")
    parser.add_argument("-n", "--repeats", type=int, default=5, help="runs per workload and language (default 5)")
    parser.add_argument("--vbsrun", help="path of the vbsrun executable")
    parser.add_argument("--python", help="Python 3 to compare against (default: Debian's /usr/bin/python3 "
                        "when present, else the one running this script)")
    parser.add_argument("--no-vbs", action="store_true", help="leave the engine out (Lua and Python only)")
    parser.add_argument("--no-luajit", action="store_true", help="leave LuaJIT out even when it is installed")
    parser.add_argument("--no-compile", action="store_true", help="skip the compile-speed and start-up rows")
    parser.add_argument("--no-big", action="store_true", help="skip the large-script row (compile900k)")
    parser.add_argument("--memory", action="store_true", help="show peak memory for every row, not only "
                        "for the rows that measure it")
    parser.add_argument("--markdown", action="store_true", help="print the tables as Markdown")
    parser.add_argument("--scaling", action="store_true",
                        help="also time concat at 1x, 2x, 4x and 8x its size (engine and Python) to show growth")
    parser.add_argument("--count", action="store_true",
                        help="instead of timing, count instructions per iteration under callgrind (valgrind) "
                        f"for the workloads that take a size ({', '.join(SIZED)})")
    parser.add_argument("--count-sizes", default="1000,6000", metavar="N1,N2",
                        help="the two sizes whose difference --count divides by (default 1000,6000)")
    parser.add_argument("-q", "--quiet", action="store_true", help="no progress lines")
    args = parser.parse_args()
    sys.stdout.reconfigure(line_buffering=True)

    if args.dir:
        WORKLOADS_DIR = Path(args.dir).resolve()
        WORKLOADS = sorted(p.stem for p in WORKLOADS_DIR.glob("*.vbs")
                           if all((WORKLOADS_DIR / f"{p.stem}.{ext}").is_file() for ext in ("lua", "py")))
        WEAK_SPOTS = []
        if not WORKLOADS:
            parser.error(f"no NAME.vbs + NAME.lua + NAME.py in {WORKLOADS_DIR}")
    known = WORKLOADS + WEAK_SPOTS
    unknown = [w for w in args.workloads if w not in known]
    if unknown:
        parser.error(f"unknown workload(s): {', '.join(unknown)}; known: {', '.join(known)}")
    if args.repeats < 1:
        parser.error("-n must be at least 1")
    selected = args.workloads or known

    def log(msg):
        if not args.quiet:
            print(msg, file=sys.stderr, flush=True)

    lua = shutil.which("lua5.4")
    luac = shutil.which("luac5.4")
    luajit = None if args.no_luajit else shutil.which("luajit")
    python = args.python or ("/usr/bin/python3" if os.access("/usr/bin/python3", os.X_OK) else sys.executable)
    langs = [lang for lang in LANGS if not (lang == "vbs" and args.no_vbs) and not (lang == "luajit" and not luajit)]
    vbsrun = args.vbsrun
    if "vbs" in langs:
        if not vbsrun or not os.access(vbsrun, os.X_OK):
            print(f"run.py: vbsrun not found or not executable: {vbsrun}", file=sys.stderr)
            return 2
    if not lua or not luac:
        print("run.py: lua5.4 / luac5.4 not found", file=sys.stderr)
        return 2
    tmp = tempfile.TemporaryDirectory(prefix="vbsbench-")
    scan_data = Path(tmp.name) / "filescan.txt"
    write_scan_data(scan_data)
    memory_tool = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None
    runner = Runner(vbsrun, lua, luac, luajit, python, [str(scan_data)], memory_tool)

    if args.count:
        return count(runner, langs, [w for w in selected if w in SIZED] if args.workloads else list(SIZED),
                     args.count_sizes, args.markdown, log)

    def workload_row(w):
        return w, {lang: (source_of(WORKLOADS_DIR, w, lang), False) for lang in langs}

    rows = [workload_row(w) for w in selected if w in WORKLOADS]
    weak_rows = [workload_row(w) for w in selected if w in WEAK_SPOTS]
    extra_rows = []
    big_size = None
    if not args.no_compile:
        compile_src, empty_src = write_compile_sources(tmp.name)
        # "startup" runs an empty file with each interpreter; the compile commands are the
        # same as for the 10 000-line file, so the difference is parse + compile time.
        extra_rows = [
            ("startup", {lang: (empty_src["lua" if lang == "luajit" else lang], lang != "vbs") for lang in langs}),
            # LuaJIT cannot compile it: its jumps reach over at most 32 767 instructions.
            ("compile10k", {lang: (compile_src[lang], lang != "vbs") for lang in langs if lang != "luajit"}),
        ]
        if not args.no_big:
            log("Writing the large script ...")
            big_src = write_big_sources(tmp.name)
            big_size = big_src["vbs"].stat().st_size
            # LuaJIT cannot load it: a function of LuaJIT's holds at most 65 536 constants.
            extra_rows.append(("compile900k", {lang: (big_src[lang], False) for lang in langs if lang != "luajit"}))

    all_rows = rows + weak_rows + extra_rows
    # Peak memory: the rows that are there to measure it, or every row.
    memory_labels = [label for label, _ in all_rows if args.memory or label in ("replace", "compile900k")]
    if memory_labels and not memory_tool:
        log("No /usr/bin/time (Debian's package time): peak memory is not measured.")
        memory_labels = []
    log(f"Running {len(all_rows)} rows x {len(langs)} languages x {args.repeats} runs")
    results = measure(all_rows, langs, runner, args.repeats, log, memory_labels)

    problems = []

    def problem(msg):
        problems.append(msg)

    others = [lang for lang in langs if lang != "vbs"]
    header = (["workload"] + [f"{LANG_TITLES[lang]} (s)" for lang in langs]
              + [f"vbs/{LANG_TITLES[lang]}" for lang in others if "vbs" in langs])

    def check(label, compare_outputs=True):
        res = results[label]
        for lang in langs:
            if res[lang]["skipped"]:
                continue
            if res[lang]["error"]:
                problem(f"*** {label}.{lang} FAILED: {res[lang]['error']}")
            elif compare_outputs and len(res[lang]["outputs"]) != 1:
                problem(f"*** {label}.{lang} printed different output on different runs: "
                        f"{sorted(res[lang]['outputs'])}")
        if not compare_outputs:
            return
        outputs = {lang: next(iter(res[lang]["outputs"])) for lang in langs
                   if not res[lang]["error"] and len(res[lang]["outputs"]) == 1}
        if len(set(outputs.values())) > 1:
            problem(f"*** CHECKSUM MISMATCH in {label}:")
            for lang, out in outputs.items():
                problem(f"***   {lang:6}: {out}")

    def table_row(label):
        med = {lang: median(results[label][lang]) for lang in langs}
        ratios = {lang: ratio(med.get("vbs"), med[lang]) for lang in others}
        cells = [label] + [fmt_time(med[lang]) for lang in langs]
        if "vbs" in langs:
            cells += [fmt_ratio(ratios[lang]) for lang in others]
        return cells, ratios

    table = []
    means = {lang: [] for lang in others}
    for label, _ in rows:
        check(label)
        cells, ratios = table_row(label)
        table.append(cells)
        for lang in others:
            means[lang].append(ratios[lang])
    blanks = [""] * len(langs)
    if rows and "vbs" in langs:
        table.append(None)
        table.append(["geometric mean"] + blanks + [fmt_ratio(geomean(means[lang])) for lang in others])
        if "concat" in selected and len(rows) > 1:
            # Lua's concat is quadratic by design and pulls the mean down; show it without too.
            keep = [i for i, (label, _) in enumerate(rows) if label != "concat"]
            table.append(["  without concat"] + blanks
                         + [fmt_ratio(geomean([means[lang][i] for i in keep])) for lang in others])
    if weak_rows:
        table.append(None)
        for label, _ in weak_rows:
            check(label)
            table.append(table_row(label)[0])

    net_line = None
    if extra_rows:
        table.append(None)
        for label, _ in extra_rows:
            check(label, compare_outputs=label == "compile900k")
            table.append(table_row(label)[0])
        meds = {label: {lang: median(results[label][lang]) for lang in langs} for label in ("compile10k", "startup")}
        net = {}
        for lang in langs:
            c, s = meds["compile10k"][lang], meds["startup"][lang]
            net[lang] = None if c is None or s is None else max(c - s, 1e-4)
        net_line = ("compile10k net of startup (ms): " +
                    ", ".join(f"{LANG_TITLES[lang]} {'-' if net[lang] is None else f'{net[lang] * 1000:.1f}'}"
                              for lang in langs))
        if "vbs" in langs:
            net_line += "; " + ", ".join(f"vbs/{LANG_TITLES[lang]} {fmt_ratio(ratio(net['vbs'], net[lang]))}"
                                         for lang in others)

    print()
    print(f"Medians of {args.repeats} runs, wall-clock seconds including start-up.")
    print(f"Interpreters: {versions(runner, langs)}")
    print_table(header, table, args.markdown)
    if net_line:
        print()
        print(net_line)

    if memory_labels:
        print()
        print("Peak resident memory (MB, medians; GNU time's maximum resident set size):")
        mem_header = (["workload"] + [f"{LANG_TITLES[lang]} (MB)" for lang in langs]
                      + [f"vbs/{LANG_TITLES[lang]}" for lang in others if "vbs" in langs])
        mem_table = []
        for label in memory_labels:
            mb = {lang: median_mb(results[label][lang]) for lang in langs}
            cells = [label] + [fmt_mb(mb[lang]) for lang in langs]
            if "vbs" in langs:
                cells += [fmt_ratio(ratio(mb["vbs"], mb[lang])) for lang in others]
            mem_table.append(cells)
        print_table(mem_header, mem_table, args.markdown)
        if big_size and "compile900k" in memory_labels and "vbs" in langs:
            peak = median_mb(results["compile900k"]["vbs"])
            if peak is not None:
                print()
                print(f"compile900k: the script is {big_size / 1e6:.1f} MB ({big_size} bytes, "
                      f"{BIG_FUNCTIONS * 9 + 3} lines); the engine's peak is {peak * 1024 * 1024 / big_size:.1f} x "
                      f"its size")

    checked = rows + weak_rows + [r for r in extra_rows if r[0] == "compile900k"]
    if checked:
        print()
        print("Checksums:")
        for label, _ in checked:
            outs = sorted({o for lang in langs for o in results[label][lang]["outputs"]})
            status = "ok" if len(outs) == 1 else "MISMATCH"
            if any(results[label][lang]["error"] for lang in langs):
                status = "FAILED"
            print(f"  {label:11} {status:8} {' | '.join(outs)}")

    if args.scaling:
        scaling(runner, langs, args.repeats, tmp.name, log)

    if problems:
        print(file=sys.stderr)
        for msg in problems:
            print(msg, file=sys.stderr)
        print("\n*** BENCHMARK FAILED: see the messages above (checksum mismatch or a failed run).",
              file=sys.stderr)
        return 1
    return 0


def callgrind_count(cmd):
    """Instructions the whole process executes, as callgrind counts them; None on failure."""
    elapsed, out, err, _, code = run_once(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + os.devnull]
                                          + cmd)
    found = re.search(r"Collected\s*:\s*(\d+)", err)
    if elapsed is None or code != 0 or not found:
        return None, out, err
    return int(found.group(1)), out, err


def count(runner, langs, workloads, sizes, markdown, log):
    """Instructions per iteration: the difference between two sizes, so start-up and set-up
    cancel out."""
    if not shutil.which("valgrind"):
        print("run.py: --count needs valgrind", file=sys.stderr)
        return 2
    try:
        n1, n2 = (int(x) for x in sizes.split(","))
    except ValueError:
        print(f"run.py: --count-sizes takes N1,N2, not {sizes}", file=sys.stderr)
        return 2
    if not 0 < n1 < n2:
        print("run.py: --count-sizes needs 0 < N1 < N2", file=sys.stderr)
        return 2
    if not workloads:
        print(f"run.py: --count works on {', '.join(SIZED)}", file=sys.stderr)
        return 2
    others = [lang for lang in langs if lang != "vbs"]
    header = (["workload"] + [f"{LANG_TITLES[lang]} (instr/iter)" for lang in langs]
              + [f"vbs/{LANG_TITLES[lang]}" for lang in others if "vbs" in langs])
    table = []
    failed = False
    for w in workloads:
        per = {}
        outputs = {}
        for lang in langs:
            counts = []
            for n in (n1, n2):
                log(f"  {w}.{lang} at {n} under callgrind ...")
                c, out, err = callgrind_count(runner.command(lang, source_of(WORKLOADS_DIR, w, lang), extra=[str(n)]))
                if c is None:
                    print(f"*** {w}.{lang} at {n} FAILED: {err.splitlines()[-1] if err else 'no count'}",
                          file=sys.stderr)
                    failed = True
                    break
                counts.append(c)
                outputs.setdefault(n, set()).add(out)
            per[lang] = (counts[1] - counts[0]) / (n2 - n1) if len(counts) == 2 else None
        if any(len(outs) > 1 for outs in outputs.values()):
            print(f"*** CHECKSUM MISMATCH in {w}: {outputs}", file=sys.stderr)
            failed = True
        cells = [w] + ["-" if per[lang] is None else f"{per[lang]:,.0f}" for lang in langs]
        if "vbs" in langs:
            cells += [fmt_ratio(ratio(per["vbs"], per[lang])) for lang in others]
        table.append(cells)
    print()
    print(f"Instructions per iteration (callgrind, whole process at {n1} and {n2} iterations, difference "
          f"divided by {n2 - n1}).")
    print(f"Interpreters: {versions(runner, langs)}")
    print_table(header, table, markdown)
    return 1 if failed else 0


def versions(runner, langs):
    def first_line(cmd):
        try:
            proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=10)
            return proc.stdout.decode("utf-8", "replace").strip().splitlines()[0]
        except (OSError, subprocess.SubprocessError, IndexError):
            return "?"
    parts = []
    if "vbs" in langs:
        parts.append(f"vbs = {runner.vbsrun}")
    parts.append(f"lua = {first_line([runner.lua, '-v']).split('  ')[0]}")
    if "luajit" in langs:
        parts.append(f"luajit = {first_line([runner.luajit, '-v']).split(' -- ')[0]} -joff")
    parts.append(f"python = {first_line([runner.python, '--version'])}")
    return "; ".join(parts)


def scaling(runner, langs, repeats, directory, log):
    """Times concat at growing sizes: a linear s = s & x doubles its time when the size doubles."""
    base = 40000
    langs = [lang for lang in langs if lang not in ("lua", "luajit")]  # Lua's .. copies: quadratic by design
    rows = []
    for factor in (1, 2, 4, 8):
        sources = {}
        for lang in langs:
            text = (WORKLOADS_DIR / f"concat.{lang}").read_text()
            text = text.replace(str(base), str(base * factor))
            path = Path(directory) / f"concat_x{factor}.{lang}"
            path.write_text(text)
            sources[lang] = (path, False)
        rows.append((f"concat x{factor}", sources))
    empty = {}
    for lang in langs:
        path = Path(directory) / f"empty_scaling.{lang}"
        path.write_text("")
        empty[lang] = (path, False)
    results = measure(rows + [("empty", empty)], langs, runner, repeats, log)
    print()
    print("concat scaling (median seconds less start-up; ratio to the previous size: 2.0 = linear, 4.0 = quadratic):")
    prev = {}
    for label, _ in rows:
        cells = []
        for lang in langs:
            m, s = median(results[label][lang]), median(results["empty"][lang])
            m = None if m is None or s is None else max(m - s, 1e-4)
            r = ratio(m, prev.get(lang))
            cells.append(f"{lang} {fmt_time(m)}" + (f" (x{r:.1f})" if r else ""))
            prev[lang] = m
        print(f"  {label:10} " + "   ".join(cells))


if __name__ == "__main__":
    sys.exit(main())
