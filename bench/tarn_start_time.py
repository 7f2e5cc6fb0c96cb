#!/usr/bin/env python3
"""Start-up timing of the authoring program.

Starts tarn (with CORVANE_TRACE_START set) on the current display, e.g.
    xvfb-run -a -s '-screen 0 1280x1024x24' python3 bench/tarn_start_time.py build/program/tarn
and prints, over several runs, the time from the process start to the
splash on screen, and from the splash closing to the main window on screen
and taking input.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def one_run(program, args):
    env = dict(os.environ, CORVANE_TRACE_START="1")
    home = tempfile.mkdtemp(prefix="tarn-start-")
    env["HOME"] = home
    env["XDG_CONFIG_HOME"] = os.path.join(home, "config")
    start = time.monotonic() * 1000.0
    proc = subprocess.Popen([program] + args, env=env, stderr=subprocess.PIPE, text=True)
    marks = {}
    try:
        for line in proc.stderr:
            parts = line.split()
            if len(parts) != 4 or parts[0] != "trace":
                continue
            marks.setdefault((parts[1], parts[2]), float(parts[3]))
            if ("idle", "frmMainWindow") in marks:
                break
    finally:
        proc.kill()
        proc.wait()
    splash = marks[("exposed", "frmSplashScreenWindow")] - start
    closed = marks[("hidden", "frmSplashScreenWindow")]
    shown = marks[("exposed", "frmMainWindow")] - closed
    usable = marks[("idle", "frmMainWindow")] - closed
    return splash, shown, usable


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program, args = sys.argv[1], sys.argv[2:]
    runs = int(os.environ.get("RUNS", "5"))
    results = [one_run(program, args) for _ in range(runs)]
    for name, column in (("start to splash on screen", 0), ("splash closed to main window on screen", 1),
                         ("splash closed to main window taking input", 2)):
        values = [r[column] for r in results]
        print(f"{name}: median {statistics.median(values):.1f} ms, max {max(values):.1f} ms over {runs} runs")


if __name__ == "__main__":
    main()
