#!/usr/bin/env python3
# Points for bench/hull_actions.tcl: python3 bench/hull_points.py FOLDER [COUNT]
# writes cube, sphere and square (COUNT points each, 100,000 unless given) as
# NAME.zv, a model of the points alone, and NAME.qhull, the same points as
# qhull's programs read them: five decimals, as the commands quantise.
import math
import random
import sys

folder = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
rng = random.Random(12345)


def cube():
    return [rng.uniform(-1, 1) for _ in range(3)]


def sphere():
    while True:
        p = [rng.gauss(0, 1) for _ in range(3)]
        r = math.sqrt(sum(c * c for c in p))
        if r > 1e-6:
            return [c / r for c in p]


def square():
    return [rng.uniform(-100, 100), rng.uniform(-100, 100), 0.0]


for name, make, dimension in (("cube", cube, 3), ("sphere", sphere, 3), ("square", square, 2)):
    points = [["%.5f" % c for c in make()] for _ in range(count)]
    with open("%s/%s.zv" % (folder, name), "w") as zv:
        zv.write('ZORVb\nOBJECT world\nkids 1\nOBJECT poly\nname "%s"\nnumvert %d\n' % (name, count))
        zv.writelines(" ".join(p) + "\n" for p in points)
        zv.write("numsurf 0\nkids 0\n")
    with open("%s/%s.qhull" % (folder, name), "w") as qh:
        qh.write("%d\n%d\n" % (dimension, count))
        qh.writelines(" ".join(p[:dimension]) + "\n" for p in points)
