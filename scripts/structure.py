#!/usr/bin/env python3
"""Prints figures of the product code's structure.

  public fields   data members declared public in product classes (a
                  `class`, not a plain `struct` of values; constants and
                  nested types are not counted)
  outer connects  connect( calls outside app/Win.cpp that reach another
                  job: a signal or slot of a job class other than the
                  file's own, or a member of another object (a->b)
  session units   product units that player/Session includes
  folder cycles   cycles in the graph of which folder includes which

`--list` names every counted field and connect. Usage:
  python3 scripts/structure.py [ROOT] [--list]
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import includes  # noqa: E402

# The jobs the window owns and wires; a connect that names one of their
# signals or slots from another class's file wires two jobs together. The
# side panel's own pages (the course list and the course page, which it
# builds) count as part of it.
JOBS = {
    'Session', 'WMain', 'WFoot', 'WGain', 'WRate', 'MError', 'MLoad', 'MExam', 'MText', 'MImage',
    'SDownloads', 'DownloadQueue', 'SSettings', 'Mpris', 'MKeys', 'WSide', 'CourseOpening', 'UploadQueue',
    'WHead', 'Win', 'QuitSignals', 'SingleInstance',
}
CLASS_HEAD = re.compile(r'^\s*class\s+(\w+)\b[^;]*$')
ACCESS = re.compile(r'^\s*(public|protected|private)(\s+(slots|Q_SLOTS))?\s*:')


def strip_comments(text):
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    return re.sub(r'//[^\n]*', '', text)


def public_fields(path):
    """Public data members of the classes in one header."""
    out = []
    lines = strip_comments(open(path, encoding='utf-8').read()).split('\n')
    stack = []  # (name or None, depth at which its body opened, access)
    depth = 0
    pending = None
    statement = ''
    for line in lines:
        head = CLASS_HEAD.match(line)
        if head and not stack_inside_function(stack, depth):
            pending = head.group(1)
        access = ACCESS.match(line)
        if access and stack and stack[-1][1] == depth:
            stack[-1][2] = access.group(1)
            line = line[access.end():]
        for ch in line:
            if ch == '{':
                depth += 1
                if pending:
                    stack.append([pending, depth, 'private'])
                    pending = None
                else:
                    stack.append([None, depth, None])
                statement = ''
            elif ch == '}':
                if stack and stack[-1][1] == depth:
                    stack.pop()
                depth -= 1
                statement = ''
            elif ch == ';':
                top = stack[-1] if stack else None
                if top and top[0] and top[1] == depth and top[2] == 'public':
                    name = field_name(statement)
                    if name:
                        out.append((top[0], name))
                statement = ''
                pending = None if pending and not head else pending
            else:
                statement += ch
        statement += ' '
    return out


def stack_inside_function(stack, depth):
    return bool(stack) and stack[-1][0] is None


def field_name(statement):
    s = ' '.join(statement.split())
    if not s or s.startswith(('using ', 'typedef ', 'friend ', 'static constexpr', 'static const ', 'enum ',
                               'Q_OBJECT', 'Q_', 'template')):
        return None
    if s.startswith(('class ', 'struct ')) and '=' not in s:
        return None
    head = s.split('=')[0]
    head = re.sub(r'\[[^\]]*\]', '', head)
    if '(' in head or 'operator' in head:
        return None  # a function, or a member initialised by a call
    m = re.search(r'(\w+)\s*$', head)
    return m.group(1) if m else None


def connects(root):
    """connect( calls outside app/Win.cpp that reach another job."""
    out = []
    call = re.compile(r'\bconnect\s*\((.*?)\);', re.S)
    for area in includes.AREAS:
        folder = os.path.join(root, area)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if not name.endswith('.cpp') or f'{area}/{name}' == 'app/Win.cpp':
                continue
            own = os.path.splitext(name)[0]
            text = strip_comments(open(os.path.join(folder, name), encoding='utf-8').read())
            for m in call.finditer(text):
                args = m.group(1)
                if 'disconnect' in text[max(0, m.start() - 3):m.start()]:
                    continue
                classes = set(re.findall(r'&(\w+)::', args))
                other_job = any(c in JOBS and c != own for c in classes)
                parts = [a.strip() for a in split_args(args)]
                reach = any(re.match(r'^\w+->\w+', p) and not p.startswith('this->') for p in parts[:1] + parts[2:3])
                if other_job or reach:
                    line = text[:m.start()].count('\n') + 1
                    out.append(f'{area}/{name}:{line}: {" ".join(args.split())[:110]}')
    return out


def split_args(args):
    parts, depth, cur = [], 0, ''
    for ch in args:
        if ch in '([{<':
            depth += 1
        elif ch in ')]}>':
            depth -= 1
        if ch == ',' and depth == 0:
            parts.append(cur)
            cur = ''
        else:
            cur += ch
    parts.append(cur)
    return parts


def folder_cycles(graph):
    return includes.cycles(includes.folders(graph))


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    listing = '--list' in sys.argv
    root = os.path.abspath(args[0] if args else os.path.join(HERE, '..'))
    includes.ROOT = root
    found = includes.units()
    graph = includes.edges(found)

    fields = []
    for unit, files in sorted(found.items()):
        for path in files:
            if path.endswith('.h'):
                fields += [(unit, c, f) for c, f in public_fields(path)]
    calls = connects(root)
    session = sorted(graph.get('player/Session', set()))
    cycles = folder_cycles(graph)

    if listing:
        for unit, c, f in fields:
            print(f'field {unit}: {c}::{f}')
        for c in calls:
            print(f'connect {c}')
        for s in session:
            print(f'session includes {s}')
    classes = len({(u, c) for u, c, _ in fields})
    print(f'public fields: {len(fields)} in {classes} classes')
    print(f'outer connects: {len(calls)}')
    print(f'session units: {len(session)}')
    print(f'folder cycles: {len(cycles)}' + (' (' + '; '.join(' '.join(c) for c in cycles) + ')' if cycles else ''))


if __name__ == '__main__':
    main()
