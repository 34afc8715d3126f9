#!/usr/bin/env python3
"""Opening and saving a big native model, side by side with a reference.

Generates a wavy grid of 10^5, 10^6 and 2*10^6 triangles as a native file and
as OBJ (same positions and texture coordinates), then runs, interleaved and
several times each, whole processes:
  - load_save_bench load   (the native reader: time, peak and resident memory)
  - load_save_bench save   (read, then write it again: the write's time)
  - load_save_bench reopen (the third of three reads made as Open makes them,
    the last model freed after the next is read: the memory it freed is
    used again)
  - assimp info FILE.obj -r (the reference: the import library's command-line
    tool reading the OBJ with its fewest steps)
  - optionally the same load with another build's load_save_bench (--base)
and prints the medians with their ratios. The reference is only measured
here; the program never uses it.

  bench/load_save.py [--runs 5] [--tool build/bench/load_save_bench] [--base OTHER_TOOL]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def ensure_reference():
    """The reference tool, installed from Debian's package when missing."""
    if shutil.which("assimp"):
        return True
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "update", "-qq"], env=env, check=False)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends", "assimp-utils"],
                   env=env, check=False)
    return shutil.which("assimp") is not None


def run(cmd):
    """Wall time in seconds, peak resident memory in MiB and standard output of one process."""
    start = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = proc.stdout.read().decode(errors="replace")
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        sys.exit("failed: %s" % " ".join(cmd))
    return wall, usage.ru_maxrss / 1024.0, out


def figures(out):
    """The key=value pairs of load_save_bench's last line."""
    last = [l for l in out.splitlines() if "=" in l][-1]
    return {k: float(v) for k, v in (w.split("=") for w in last.split())}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--tool", default=os.path.join(here, "..", "build", "bench", "load_save_bench"))
    ap.add_argument("--base", help="another build's load_save_bench, loaded side by side")
    ap.add_argument("--sizes", default="100000,1000000,2000000")
    ap.add_argument("--dir", help="where the generated files go (default: a temporary folder)")
    args = ap.parse_args()
    if not ensure_reference():
        sys.exit("the reference tool (Debian package assimp-utils) could not be installed")
    sizes = [int(s) for s in args.sizes.split(",")]
    work = args.dir or tempfile.mkdtemp(prefix="zorv-load-save-")
    files = {}
    for n in sizes:
        zv, obj = os.path.join(work, "wave%d.zv" % n), os.path.join(work, "wave%d.obj" % n)
        if not (os.path.exists(zv) and os.path.exists(obj)):
            subprocess.run([args.tool, "write", str(n), zv, obj], check=True, stdout=subprocess.DEVNULL)
        files[n] = (zv, obj)

    load_before = os.getloadavg()
    kinds = ["load", "save", "reopen", "reference"] + (["base"] if args.base else [])
    res = {(n, k): [] for n in sizes for k in kinds}
    for r in range(args.runs):
        for n in sizes:
            zv, obj = files[n]
            for k in kinds:
                if k == "load":
                    wall, peak, out = run([args.tool, "load", zv])
                    res[(n, k)].append(dict(figures(out), wall=wall, peak=peak))
                elif k == "save":
                    # Each size's save replaces its own last save, as a user's
                    # save replaces the file of the model before: replacing the
                    # larger file of another size would add the freeing of its
                    # blocks to the save.
                    out_zv = os.path.join(work, "saved%d.zv" % n)
                    wall, peak, out = run([args.tool, "save", zv, out_zv])
                    res[(n, k)].append(dict(figures(out), wall=wall, peak=peak))
                elif k == "reopen":
                    wall, peak, out = run([args.tool, "reopen", zv])
                    res[(n, k)].append(dict(figures(out), wall=wall, peak=peak))
                elif k == "base":
                    wall, peak, out = run([args.base, "load", zv])
                    res[(n, k)].append(dict(figures(out), wall=wall, peak=peak))
                else:
                    wall, peak, _ = run(["assimp", "info", obj, "-r"])
                    res[(n, k)].append(dict(wall=wall, peak=peak))
        print("run %d of %d done" % (r + 1, args.runs), file=sys.stderr)

    def med(n, k, f):
        return statistics.median(x[f] for x in res[(n, k)])

    def spread(ratios):
        """The range of a ratio over the runs, each run's figures divided."""
        ratios = list(ratios)
        return "%.2f-%.2f" % (min(ratios), max(ratios))

    def per_run(a, b):
        """Run by run, figure a over figure b; each a (n, kind, field)."""
        return spread(x[a[2]] / y[b[2]] for x, y in zip(res[a[:2]], res[b[:2]]))

    print("load average %.1f %.1f %.1f before, %.1f %.1f %.1f after" % (load_before + os.getloadavg()))
    print("medians of %d interleaved runs (whole processes; load_s and save_s: the step alone);"
          " in brackets the range of the ratio run by run" % args.runs)
    for n in sizes:
        tri = med(n, "load", "triangles")
        print("\n%d triangles (native file %.1f bytes a triangle)" % (tri, os.path.getsize(files[n][0]) / tri))
        print("  native load   %7.3f s process, %7.3f s reading; peak %7.1f MiB; resident after %6.1f B/triangle"
              % (med(n, "load", "wall"), med(n, "load", "load_s"), med(n, "load", "peak"),
                 med(n, "load", "resident_b_per_tri")))
        print("  native save   %7.3f s writing (%.2fx the reading [%s])"
              % (med(n, "save", "save_s"), med(n, "save", "save_s") / med(n, "save", "load_s"),
                 per_run((n, "save", "save_s"), (n, "save", "load_s"))))
        print("  native reopen %7.3f s reading (%.2fx the first reading [%s])"
              % (med(n, "reopen", "reopen_s"), med(n, "reopen", "reopen_s") / med(n, "load", "load_s"),
                 per_run((n, "reopen", "reopen_s"), (n, "load", "load_s"))))
        print("  reference     %7.3f s process; peak %7.1f MiB" % (med(n, "reference", "wall"),
                                                                   med(n, "reference", "peak")))
        print("  load / reference: time %.2fx [%s], peak memory %.2fx"
              % (med(n, "load", "wall") / med(n, "reference", "wall"),
                 per_run((n, "load", "wall"), (n, "reference", "wall")),
                 med(n, "load", "peak") / med(n, "reference", "peak")))
        if args.base:
            print("  base load     %7.3f s process, %7.3f s reading; peak %7.1f MiB; resident after %6.1f B/triangle"
                  % (med(n, "base", "wall"), med(n, "base", "load_s"), med(n, "base", "peak"),
                     med(n, "base", "resident_b_per_tri")))
            print("  load / base: time %.2fx, peak memory %.2fx"
                  % (med(n, "load", "wall") / med(n, "base", "wall"), med(n, "load", "peak") / med(n, "base", "peak")))
    if 1000000 in sizes and 2000000 in sizes:
        big, small = 2000000, 1000000
        print("\n2*10^6 over 10^6: reading %.2fx [%s], writing %.2fx [%s], files %.2fx (linear: 2.0)"
              % (med(big, "load", "load_s") / med(small, "load", "load_s"),
                 per_run((big, "load", "load_s"), (small, "load", "load_s")),
                 med(big, "save", "save_s") / med(small, "save", "save_s"),
                 per_run((big, "save", "save_s"), (small, "save", "save_s")),
                 os.path.getsize(files[big][0]) / os.path.getsize(files[small][0])))


if __name__ == "__main__":
    main()
