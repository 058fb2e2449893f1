#!/usr/bin/env python3
"""The include graph between the source tree's folders, as a table of edges,
the edges that run against the layers, and the loops between folders.

    python3 scripts/include-graph.py [--dot]

A folder is a layer's room (src/pc/devices, src/program/gps, src/host/receivers,
tools/mkmap ...). The layers, from the top: tools and src/main.cpp, which may
include anything; src/nmea, what a sentence is, lies below every layer; the program (src/program), which includes only itself and
the PC; the host (src/host), which includes itself and the PC; the PC (src/pc),
which includes only itself. Within the program, state/ and util/ are at the
bottom and menu/ at the top.
"""
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE_ROOTS = ["src", "src/program", "tools"]
ROOT = os.environ.get("TERRIX_TREE", ROOT)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    return os.path.dirname(os.path.relpath(path, ROOT)) or "."


def sources():
    for top in ("src", "tools"):
        for dirpath, _, names in os.walk(os.path.join(ROOT, top)):
            for name in names:
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(dirpath, name)


def resolve(including, text):
    for base in [os.path.dirname(including)] + [os.path.join(ROOT, r) for r in INCLUDE_ROOTS]:
        candidate = os.path.normpath(os.path.join(base, text))
        if os.path.isfile(candidate):
            return candidate
    return None


def layer(folder):
    parts = folder.split("/")
    if parts[0] == "tools" or folder == "src":
        return 3
    if parts[0] != "src":
        return -1
    return {"nmea": -2, "pc": 0, "host": 1}.get(parts[1], 2)


def subsystem(folder):
    """The program's subsystem a folder holds ("gps"), with or without src/program."""
    parts = folder.split("/")
    return parts[2] if parts[1] == "program" and len(parts) > 2 else parts[1]


def against_layers(source, target):
    s, t = layer(source), layer(target)
    if t == -2:
        return False  # src/nmea lies below every layer
    if s == 3 or s == -2:
        return False
    if s == 2:
        if t in (1, 3):
            return True
        if t == 2:
            bottom = ("state", "util")
            a, b = subsystem(source), subsystem(target)
            return (a in bottom and b not in bottom) or (b == "menu" and a != b)
        return False
    if s == 1:
        return t in (2, 3)
    if s == 0:
        return t != 0
    return False


def loops(edges):
    """Strongly connected components of more than one folder (Tarjan)."""
    index, low, stack, on, found, counter = {}, {}, [], set(), [], [0]
    nodes = set(edges) | {t for ts in edges.values() for t in ts}

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in edges.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return found


def main():
    edges = defaultdict(lambda: defaultdict(list))
    for path in sources():
        with open(path, encoding="utf-8", errors="replace") as f:
            for text in INCLUDE.findall(f.read()):
                target = resolve(path, text)
                if not target:
                    continue
                a, b = folder_of(path), folder_of(target)
                if a != b:
                    edges[a][b].append(os.path.relpath(path, ROOT))
    if "--dot" in sys.argv:
        print("digraph includes {")
        for a in sorted(edges):
            for b in sorted(edges[a]):
                style = ' [color=red]' if against_layers(a, b) else ""
                print(f'  "{a}" -> "{b}"{style};')
        print("}")
        return 0
    print("edges between folders (including -> included: files)")
    for a in sorted(edges):
        for b in sorted(edges[a]):
            print(f"  {a} -> {b}: {len(edges[a][b])}")
    wrong = [(a, b) for a in sorted(edges) for b in sorted(edges[a]) if against_layers(a, b)]
    print(f"\nincludes against the layers: {len(wrong)}")
    for a, b in wrong:
        print(f"  {a} -> {b}: {', '.join(sorted(set(edges[a][b])))}")
    found = loops({a: set(bs) for a, bs in edges.items()})
    print(f"\nloops between folders: {len(found)}")
    for component in found:
        print("  " + " <-> ".join(component))
    return 0


if __name__ == "__main__":
    sys.exit(main())
