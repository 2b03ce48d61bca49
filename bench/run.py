#!/usr/bin/env python3
"""Runs the benchmark workloads in our engine, Lua 5.4 and CPython side by side.

Each workload exists as NAME.vbs, NAME.lua and NAME.py in bench/workloads and prints one
checksum line; the three lines must be identical, otherwise the run fails. Runs are
interleaved (vbs, lua, py, vbs, ...) so that a change in machine load hits all three alike.
Reported figures are medians of wall-clock seconds, including interpreter start-up.
"""

import argparse
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
WORKLOADS_DIR = HERE / "workloads"
WORKLOADS = ["fib", "numloop", "concat", "join", "strfuncs", "quicksort", "dict", "classes", "regexp",
             "filescan", "dispatch"]
LANGS = ["vbs", "lua", "py"]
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
    for lang in LANGS:
        path = Path(directory) / f"empty.{lang}"
        path.write_text("")
        empty[lang] = path
    return paths, empty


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
    def __init__(self, vbsrun, lua, luac, python, argv=()):
        self.argv = list(argv)  # passed to every workload run (not to compile-only runs)
        self.vbsrun = vbsrun
        self.lua = lua
        self.luac = luac
        self.python = python

    def command(self, lang, path, compile_only=False):
        if lang == "vbs":
            return [self.vbsrun, str(path)] + ([] if compile_only else self.argv)
        if lang == "lua":
            return [self.luac, "-p", str(path)] if compile_only else [self.lua, str(path)] + self.argv
        if compile_only:
            return [self.python, "-m", "py_compile", str(path)]
        return [self.python, str(path)] + self.argv


def time_once(cmd):
    start = time.perf_counter()
    try:
        proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return None, "", f"timed out after {TIMEOUT} s"
    elapsed = time.perf_counter() - start
    out = proc.stdout.decode("utf-8", "replace").strip()
    err = proc.stderr.decode("utf-8", "replace").strip()
    if proc.returncode != 0:
        return None, out, f"exit code {proc.returncode}: {err}"
    return elapsed, out, err


def measure(rows, langs, runner, repeats, log):
    """rows: list of (label, {lang: (path, compile_only)}). Returns {label: {lang: result}}."""
    results = {label: {lang: {"times": [], "outputs": set(), "error": None} for lang in langs} for label, _ in rows}
    for rep in range(repeats):
        for label, sources in rows:
            for lang in langs:
                res = results[label][lang]
                if res["error"]:
                    continue
                path, compile_only = sources[lang]
                elapsed, out, err = time_once(runner.command(lang, path, compile_only))
                if elapsed is None:
                    res["error"] = err
                    log(f"  {label}.{lang}: FAILED ({err})")
                    continue
                res["times"].append(elapsed)
                res["outputs"].add(out)
            log(f"  round {rep + 1}/{repeats}: {label} done")
    return results


def median(res):
    return statistics.median(res["times"]) if res["times"] and not res["error"] else None


def fmt_time(t):
    return "-" if t is None else f"{t:.3f}"


def fmt_ratio(r):
    return "-" if r is None else f"{r:.2f}"


def ratio(a, b):
    if a is None or b is None or b <= 0:
        return None
    return a / b


def geomean(values):
    values = [v for v in values if v is not None and v > 0]
    if not values:
        return None
    return math.exp(sum(math.log(v) for v in values) / len(values))


def print_table(rows, markdown, out=sys.stdout):
    """rows: list of [label, vbs, lua, py, vbs/lua, vbs/py] strings; None marks a separator."""
    header = ["workload", "vbs (s)", "lua (s)", "python (s)", "vbs/lua", "vbs/python"]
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
    global WORKLOADS_DIR, WORKLOADS
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("workloads", nargs="*", help=f"workloads to run (default: all of {', '.join(WORKLOADS)})")
    parser.add_argument("--dir", help="run the workloads of this folder instead (every NAME with "
                        "NAME.vbs, NAME.lua and NAME.py, alphabetically)")
    parser.add_argument("-n", "--repeats", type=int, default=5, help="runs per workload and language (default 5)")
    parser.add_argument("--vbsrun", help="path of the vbsrun executable")
    parser.add_argument("--python", help="Python 3 to compare against (default: Debian's /usr/bin/python3 "
                        "when present, else the one running this script)")
    parser.add_argument("--no-vbs", action="store_true", help="leave the engine out (Lua and Python only)")
    parser.add_argument("--no-compile", action="store_true", help="skip the compile-speed and start-up rows")
    parser.add_argument("--markdown", action="store_true", help="print the table as Markdown")
    parser.add_argument("--scaling", action="store_true",
                        help="also time concat at 1x, 2x, 4x and 8x its size (engine and Python) to show growth")
    parser.add_argument("-q", "--quiet", action="store_true", help="no progress lines")
    args = parser.parse_args()
    sys.stdout.reconfigure(line_buffering=True)

    if args.dir:
        WORKLOADS_DIR = Path(args.dir).resolve()
        WORKLOADS = sorted(p.stem for p in WORKLOADS_DIR.glob("*.vbs")
                           if all((WORKLOADS_DIR / f"{p.stem}.{ext}").is_file() for ext in ("lua", "py")))
        if not WORKLOADS:
            parser.error(f"no NAME.vbs + NAME.lua + NAME.py in {WORKLOADS_DIR}")
    unknown = [w for w in args.workloads if w not in WORKLOADS]
    if unknown:
        parser.error(f"unknown workload(s): {', '.join(unknown)}; known: {', '.join(WORKLOADS)}")
    if args.repeats < 1:
        parser.error("-n must be at least 1")
    selected = args.workloads or WORKLOADS

    def log(msg):
        if not args.quiet:
            print(msg, file=sys.stderr, flush=True)

    langs = [lang for lang in LANGS if not (lang == "vbs" and args.no_vbs)]
    vbsrun = args.vbsrun
    if "vbs" in langs:
        if not vbsrun or not os.access(vbsrun, os.X_OK):
            print(f"run.py: vbsrun not found or not executable: {vbsrun}", file=sys.stderr)
            return 2
    lua = shutil.which("lua5.4")
    luac = shutil.which("luac5.4")
    python = args.python or ("/usr/bin/python3" if os.access("/usr/bin/python3", os.X_OK) else sys.executable)
    if not lua or not luac:
        print("run.py: lua5.4 / luac5.4 not found", file=sys.stderr)
        return 2
    tmp = tempfile.TemporaryDirectory(prefix="vbsbench-")
    scan_data = Path(tmp.name) / "filescan.txt"
    write_scan_data(scan_data)
    runner = Runner(vbsrun, lua, luac, python, [str(scan_data)])

    rows = [(w, {lang: (WORKLOADS_DIR / f"{w}.{lang}", False) for lang in LANGS}) for w in selected]
    extra_rows = []
    if not args.no_compile:
        compile_src, empty_src = write_compile_sources(tmp.name)
        # "startup" runs an empty file with each interpreter; the compile commands are the
        # same as for the 10 000-line file, so the difference is parse + compile time.
        extra_rows = [
            ("startup", {lang: (empty_src[lang], lang != "vbs") for lang in LANGS}),
            ("compile10k", {lang: (compile_src[lang], lang != "vbs") for lang in LANGS}),
        ]

    log(f"Running {len(rows) + len(extra_rows)} rows x {len(langs)} languages x {args.repeats} runs")
    results = measure(rows + extra_rows, langs, runner, args.repeats, log)

    problems = []

    def problem(msg):
        problems.append(msg)

    table = []
    vl, vp = [], []
    for label, _ in rows:
        res = results[label]
        med = {lang: (median(res[lang]) if lang in res else None) for lang in LANGS}
        for lang in langs:
            if res[lang]["error"]:
                problem(f"*** {label}.{lang} FAILED: {res[lang]['error']}")
            elif len(res[lang]["outputs"]) != 1:
                problem(f"*** {label}.{lang} printed different output on different runs: "
                        f"{sorted(res[lang]['outputs'])}")
        outputs = {lang: next(iter(res[lang]["outputs"])) for lang in langs
                   if not res[lang]["error"] and len(res[lang]["outputs"]) == 1}
        if len(set(outputs.values())) > 1:
            problem(f"*** CHECKSUM MISMATCH in {label}:")
            for lang, out in outputs.items():
                problem(f"***   {lang:4}: {out}")
        r1, r2 = ratio(med["vbs"], med["lua"]), ratio(med["vbs"], med["py"])
        vl.append(r1)
        vp.append(r2)
        table.append([label, fmt_time(med["vbs"]), fmt_time(med["lua"]), fmt_time(med["py"]),
                      fmt_ratio(r1), fmt_ratio(r2)])
    if rows:
        table.append(None)
        table.append(["geometric mean", "", "", "", fmt_ratio(geomean(vl)), fmt_ratio(geomean(vp))])
        if "concat" in selected and len(selected) > 1:
            # Lua's concat is quadratic by design and pulls the mean down; show it without too.
            keep = [i for i, (label, _) in enumerate(rows) if label != "concat"]
            table.append(["  without concat", "", "", "",
                          fmt_ratio(geomean([vl[i] for i in keep])), fmt_ratio(geomean([vp[i] for i in keep]))])

    net_line = None
    if extra_rows:
        table.append(None)
        meds = {}
        for label, _ in extra_rows:
            res = results[label]
            for lang in langs:
                if res[lang]["error"]:
                    problem(f"*** {label}.{lang} FAILED: {res[lang]['error']}")
            meds[label] = {lang: (median(res[lang]) if lang in res else None) for lang in LANGS}
            m = meds[label]
            table.append([label, fmt_time(m["vbs"]), fmt_time(m["lua"]), fmt_time(m["py"]),
                          fmt_ratio(ratio(m["vbs"], m["lua"])), fmt_ratio(ratio(m["vbs"], m["py"]))])
        net = {}
        for lang in LANGS:
            c, s = meds["compile10k"][lang], meds["startup"][lang]
            net[lang] = None if c is None or s is None else max(c - s, 1e-4)
        net_line = ("compile10k net of startup (ms): " +
                    ", ".join(f"{lang} {'-' if net[lang] is None else f'{net[lang] * 1000:.1f}'}"
                              for lang in LANGS) +
                    f"; vbs/lua {fmt_ratio(ratio(net['vbs'], net['lua']))}"
                    f", vbs/python {fmt_ratio(ratio(net['vbs'], net['py']))}")

    print()
    print(f"Medians of {args.repeats} runs, wall-clock seconds including start-up.")
    print(f"Interpreters: {versions(runner, langs)}")
    print_table(table, args.markdown)
    if net_line:
        print()
        print(net_line)
    if rows:
        print()
        print("Checksums:")
        for label, _ in rows:
            outs = sorted({o for lang in langs for o in results[label][lang]["outputs"]})
            status = "ok" if len(outs) == 1 else "MISMATCH"
            if any(results[label][lang]["error"] for lang in langs):
                status = "FAILED"
            print(f"  {label:10} {status:8} {' | '.join(outs)}")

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
    parts.append(f"python = {first_line([runner.python, '--version'])}")
    return "; ".join(parts)


def scaling(runner, langs, repeats, directory, log):
    """Times concat at growing sizes: a linear s = s & x doubles its time when the size doubles."""
    base = 40000
    langs = [lang for lang in langs if lang != "lua"]  # Lua's .. copies: quadratic by design
    rows = []
    for factor in (1, 2, 4, 8):
        sources = {}
        for lang in LANGS:
            text = (WORKLOADS_DIR / f"concat.{lang}").read_text()
            text = text.replace(str(base), str(base * factor))
            path = Path(directory) / f"concat_x{factor}.{lang}"
            path.write_text(text)
            sources[lang] = (path, False)
        rows.append((f"concat x{factor}", sources))
    empty = {}
    for lang in LANGS:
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
