#!/usr/bin/env python3
"""Checks that every picture set's SVGs are what its generator writes today.

    python3 assets/pictures/_kit/uptodate.py

Copies assets/pictures into a scratch folder, removes the sets' SVGs there, runs every
generator (each folder's _gen/make.py) and compares each SVG of the working tree with the one
written again. Lists the pictures that differ or that no generator wrote, and exits with 1
if there are any. Run it after changing the kit or a drawing: a change meant to leave the
pictures alone must list nothing, and a change that redraws one must be committed with the
SVGs it rewrites.
"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

PICTURES = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    sets = sorted(d for d in os.listdir(PICTURES)
                  if os.path.isfile(os.path.join(PICTURES, d, "_gen", "make.py")))
    bad = 0
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, "pictures")
        shutil.copytree(PICTURES, copy, ignore=shutil.ignore_patterns("__pycache__", "preview"))
        for s in sets:
            for name in os.listdir(os.path.join(copy, s)):
                if name.endswith(".svg"):
                    os.remove(os.path.join(copy, s, name))
        for s in sets:
            run = subprocess.run([sys.executable, os.path.join(copy, s, "_gen", "make.py")],
                                 cwd=scratch, stdout=subprocess.DEVNULL)
            if run.returncode:
                print("%s: the generator failed (status %d)" % (s, run.returncode))
                bad += 1
        count = 0
        for s in sets:
            for name in sorted(os.listdir(os.path.join(PICTURES, s))):
                if not name.endswith(".svg"):
                    continue
                count += 1
                again = os.path.join(copy, s, name)
                if not os.path.exists(again):
                    print("%s/%s: not written by its generator" % (s, name))
                    bad += 1
                elif not filecmp.cmp(os.path.join(PICTURES, s, name), again, shallow=False):
                    print("%s/%s: differs from what its generator writes" % (s, name))
                    bad += 1
    print("uptodate: %d pictures in %d sets, %d problems" % (count, len(sets), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
