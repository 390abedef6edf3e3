#!/usr/bin/env python3
"""Checks the module graph of cmake/VorlexModules.cmake against the files and the configured targets.

Usage: check_module_dependencies.py <build>/module_targets.json   (written by vorlex_add_module_check at configure)

Fails (exit 1, one line per fault) when
  - a file of src/<m> includes a header of a module m may not depend on, or a private header (*_p.h) of
    another module (tests/<m> may include the private headers of m);
  - a file of tests/<m> includes anything beyond src/ and tests/ of m and of the modules m may depend on, and
    tests/support;
  - a libxml2/libxslt, SQLite or Qt Gui/Widgets header appears outside the module that owns it;
  - a quoted include names no file (so that no include directory trick hides a dependency);
  - a target built from src/ does not link exactly the modules (and C libraries) its files include;
  - (full configuration only) a .cpp/.h of src/ or a .cpp of tests/ belongs to no target, or a CMake file
    collects sources with file(GLOB).
tools/ (a separate program), tests/tools, bench/ and fuzz/ are not modules and are not checked.
"""
import json
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
CODE_SUFFIXES = ('.h', '.hpp', '.cpp')
LIBRARY_OF_HEADER = {'libxml': 'LibXml2::LibXml2', 'libxslt': 'LibXslt::LibXslt', 'libexslt': 'LibXslt::LibXslt',
                     'sqlite3.h': 'SQLite::SQLite3'}


def parse_lines(lines):
    """'name: a b' rows into {name: [a, b]}."""
    table = {}
    for line in lines:
        name, _, rest = line.partition(':')
        table[name.strip()] = rest.split()
    return table


def closure(graph):
    """Every module with the set of modules it may depend on, directly or through others."""
    result = {}

    def visit(module, path):
        if module in result:
            return result[module]
        if module in path:
            raise SystemExit('module graph has a cycle: ' + ' -> '.join(path + [module]))
        reach = set()
        for dep in graph.get(module, []):
            if dep not in graph:
                raise SystemExit(f'module graph: {module} depends on unknown module {dep}')
            reach.add(dep)
            reach |= visit(dep, path + [module])
        result[module] = reach
        return reach

    for m in graph:
        visit(m, [])
    return result


class Checker:
    def __init__(self, report):
        self.root = report['source_dir']
        self.graph = parse_lines(report['graph'])
        self.allowed = closure(self.graph)
        self.owners = parse_lines(report['header_owners'])
        self.qt_root = report['qt_include_root']
        self.gui = report['gui']
        self.targets = report['targets']
        self.faults = []
        self.includes_cache = {}

    def rel(self, path):
        return os.path.relpath(path, self.root)

    def fault(self, message):
        self.faults.append(message)

    def includes(self, path):
        """[(line, quoted, name)] of one file."""
        if path not in self.includes_cache:
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
            found = []
            for m in INCLUDE.finditer(text):
                line = text.count('\n', 0, m.start()) + 1
                found.append((line, m.group(1) == '"', m.group(2)))
            self.includes_cache[path] = found
        return self.includes_cache[path]

    def resolve(self, includer, name):
        """(project file, None) for the file an include names (searched as the compiler does: the includer's
        folder, then src/ and tests/), (None, None) for a header outside the project, (None, fault text)."""
        beside = os.path.normpath(os.path.join(os.path.dirname(includer), name))
        if os.path.isfile(beside):
            return beside, None
        existing = [os.path.normpath(os.path.join(self.root, base, name)) for base in ('src', 'tests')]
        existing = [c for c in existing if os.path.isfile(c)]
        if len(existing) > 1:
            return None, 'ambiguous: ' + ', '.join(self.rel(e) for e in existing)
        return (existing[0] if existing else None), None

    def area(self, path):
        """('src'|'tests', folder) of a project file, or None outside those two trees."""
        parts = self.rel(path).split(os.sep)
        if len(parts) >= 3 and parts[0] in ('src', 'tests'):
            return parts[0], parts[1]
        return None

    def third_party_owner(self, name):
        """The key of VORLEX_HEADER_OWNERS an angle include falls under, or None."""
        first = name.split('/')[0]
        if first in self.owners:
            return first
        if name in self.owners:
            return name
        if self.qt_root and name.startswith('Q'):
            for qt_module in ('QtGui', 'QtWidgets'):
                if first == qt_module or (
                        '/' not in name and os.path.isfile(os.path.join(self.qt_root, qt_module, name))
                        and not os.path.isfile(os.path.join(self.qt_root, 'QtCore', name))):
                    return qt_module
        return None

    def check_file(self, path, tree, module):
        """Include rule for one file of src/<module> or tests/<module>; returns the src modules it includes."""
        used = set()
        external = set()
        if module == 'support':
            allowed_src = set(self.graph)
            allowed_tests = {'support'}
        else:
            allowed_src = {module} | self.allowed[module]
            allowed_tests = (allowed_src | {'support'}) if tree == 'tests' else set()
        for line, quoted, name in self.includes(path):
            where = f'{self.rel(path)}:{line}: #include {name}'
            if name.endswith('.moc'):
                continue
            target, problem = self.resolve(path, name)
            if problem:
                self.fault(f'{where}: {problem}')
                continue
            if target is None:
                owner_key = None if quoted else self.third_party_owner(name)
                if quoted:
                    self.fault(f'{where}: names no file of the folder, src/ or tests/ '
                               f'(include project headers as "module/file.h")')
                elif owner_key is not None:
                    owners = self.owners[owner_key]
                    # Tests of ui and app may use widgets; the C libraries stay inside their module's sources.
                    if module not in owners or (tree == 'tests' and owner_key in LIBRARY_OF_HEADER):
                        self.fault(f'{where}: only src/{" and src/".join(owners)} may include {owner_key} headers')
                    if owner_key in LIBRARY_OF_HEADER:
                        external.add(LIBRARY_OF_HEADER[owner_key])
                continue
            place = self.area(target)
            if place is None:
                self.fault(f'{where}: includes a file outside src/ and tests/')
                continue
            kind, other = place
            if kind == 'src' and target.endswith('_p.h') and other != module:
                self.fault(f'{where}: {os.path.basename(target)} is private to {other} (*_p.h)')
            elif kind == 'src':
                if other not in self.graph:
                    self.fault(f'{where}: src/{other} is not in the module graph (cmake/VorlexModules.cmake)')
                elif other not in allowed_src:
                    self.fault(f'{where}: {tree}/{module} may not depend on {other} '
                               f'(allowed: {", ".join(sorted(allowed_src)) or "none"})')
                if other != module:
                    used.add(other)
            elif other not in allowed_tests:
                self.fault(f'{where}: {tree}/{module} may not include tests/{other}')
        return used, external

    def module_files(self, tree):
        """{module: [files]} of src/ or tests/ (tests/fixtures and tests/tools left out)."""
        base = os.path.join(self.root, tree)
        result = {}
        for folder in sorted(os.listdir(base)):
            full = os.path.join(base, folder)
            if not os.path.isdir(full) or (tree == 'tests' and folder in ('fixtures', 'tools')):
                continue
            files = []
            for dirpath, _, names in os.walk(full):
                files += [os.path.join(dirpath, n) for n in sorted(names) if n.endswith(CODE_SUFFIXES)]
            result[folder] = files
        return result

    def run(self):
        for tree in ('src', 'tests'):
            for module, files in self.module_files(tree).items():
                if module not in self.graph and not (tree == 'tests' and module == 'support'):
                    self.fault(f'{tree}/{module}: folder is not a module of the graph in cmake/VorlexModules.cmake')
                    continue
                for path in files:
                    self.check_file(path, tree, module)
        self.check_links()
        if self.gui:
            self.check_listed()
            self.check_no_glob()
        return self.faults

    def check_links(self):
        """Each target built from src/<m> links exactly the modules and C libraries its own files include."""
        libraries = {f'vorlex_{m}': m for m in self.graph}
        for target, info in sorted(self.targets.items()):
            places = {self.area(s) for s in info['sources'] if s.endswith(CODE_SUFFIXES)}
            places.discard(None)
            if not places or any(kind != 'src' for kind, _ in places):
                continue
            modules = {m for _, m in places}
            if len(modules) != 1:
                self.fault(f'target {target}: sources from several modules: {", ".join(sorted(modules))}')
                continue
            module = modules.pop()
            if module not in self.graph:
                continue
            included, external = set(), set()
            for s in info['sources']:
                if s.endswith(CODE_SUFFIXES) and os.path.isfile(s):
                    used, ext = self.check_file_quiet(s, module)
                    included |= used
                    external |= ext
            linked = {libraries[l] for l in info['links'] if l in libraries}
            linked_external = {l for l in info['links'] if l in LIBRARY_OF_HEADER.values()}
            for m in sorted(included - linked):
                self.fault(f'target {target}: includes {m} headers but does not link vorlex_{m}')
            for m in sorted(linked - included):
                self.fault(f'target {target}: links vorlex_{m} but includes none of its headers')
            for lib in sorted(external - linked_external):
                self.fault(f'target {target}: includes the headers of {lib} but does not link it')
            for lib in sorted(linked_external - external):
                self.fault(f'target {target}: links {lib} but includes none of its headers')

    def check_file_quiet(self, path, module):
        saved = self.faults
        self.faults = []
        try:
            return self.check_file(path, 'src', module)
        finally:
            self.faults = saved

    def check_listed(self):
        """No source file left out of the build: the explicit lists must name every file of a module."""
        listed = {os.path.normpath(s) for info in self.targets.values() for s in info['sources']}
        for tree in ('src', 'tests'):
            for module, files in self.module_files(tree).items():
                for path in files:
                    if tree == 'tests' and not path.endswith('.cpp'):
                        continue
                    if os.path.normpath(path) not in listed:
                        self.fault(f'{self.rel(path)}: not a source of any target (list it in its CMakeLists.txt)')

    def check_no_glob(self):
        for dirpath, dirnames, names in os.walk(self.root):
            dirnames[:] = [d for d in dirnames if not d.startswith('.') and d != 'build']
            for n in names:
                if n == 'CMakeLists.txt' or n.endswith('.cmake'):
                    path = os.path.join(dirpath, n)
                    with open(path, encoding='utf-8') as f:
                        for number, text in enumerate(f, 1):
                            if re.search(r'\bfile\s*\(\s*GLOB', text):
                                self.fault(f'{self.rel(path)}:{number}: file(GLOB) collects files; list them')


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding='utf-8') as f:
        report = json.load(f)
    faults = Checker(report).run()
    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} module dependency fault(s); the graph is in cmake/VorlexModules.cmake')
        return 1
    print('module dependencies: every include and every link follows cmake/VorlexModules.cmake')
    return 0


if __name__ == '__main__':
    sys.exit(main())
