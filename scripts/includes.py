#!/usr/bin/env python3
"""Checks the include rules of the product code.

A unit is a .h/.cpp pair. Following the quoted includes of both files, no
units may form a cycle and no folders may either; outside app/ nothing
includes the window or start-up (app/Win.h, app/WHead.h, app/Main.h).
Folders stand on floors (FLOORS) and include only their own floor or lower
ones: playback/ nothing outside itself, base/ playback/, widgets/ base/,
the feature folders each other (without a cycle) and what is below, and
app/ everything. Prints every breach and exits 1 when there is one.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
AREAS = ['app', 'base', 'widgets', 'playback', 'player', 'library', 'downloads', 'exams', 'settings', 'import']
# Floor of each folder, bottom up.
FLOORS = {'playback': 0, 'base': 1, 'widgets': 2, 'player': 3, 'library': 3, 'downloads': 3, 'exams': 3,
          'settings': 3, 'import': 3, 'app': 4}
WINDOW = {'app/Win', 'app/WHead', 'app/Main'}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def units():
    found = {}
    for area in AREAS:
        folder = os.path.join(ROOT, area)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            base, ext = os.path.splitext(name)
            if ext in ('.h', '.cpp') and base != 'main':
                found.setdefault(f'{area}/{base}', []).append(os.path.join(folder, name))
    return found


def edges(found):
    graph = {}
    for unit, files in found.items():
        targets = set()
        for path in files:
            with open(path, encoding='utf-8') as f:
                for inc in INCLUDE.findall(f.read()):
                    if '/' not in inc:
                        inc = os.path.dirname(unit) + '/' + inc
                    target = os.path.splitext(inc)[0]
                    if target in found and target != unit:
                        targets.add(target)
        graph[unit] = targets
    return graph


def cycles(graph):
    # Tarjan's strongly connected components; any component of more than
    # one unit is a cycle.
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph[v]):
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
                out.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def folders(graph):
    """The graph of which folder includes which."""
    out = {}
    for unit, targets in graph.items():
        area = unit.split('/')[0]
        out.setdefault(area, set())
        for t in targets:
            other = t.split('/')[0]
            out.setdefault(other, set())
            if other != area:
                out[area].add(other)
    return out


def main():
    found = units()
    graph = edges(found)
    faults = []
    for unit, targets in sorted(graph.items()):
        area = unit.split('/')[0]
        for t in sorted(targets):
            if area != 'app' and t in WINDOW:
                faults.append(f'{unit} includes {t}')
            other = t.split('/')[0]
            if FLOORS[other] > FLOORS[area]:
                faults.append(f'{unit} includes {t}, a floor above {area}/')
    for component in cycles(graph):
        faults.append('cycle: ' + ' '.join(component))
    for component in cycles(folders(graph)):
        faults.append('folder cycle: ' + ' '.join(component))
    for fault in faults:
        print(fault)
    print(f'{len(graph)} units, {len(faults)} breaches')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
