#!/usr/bin/env python3
"""Rewrites VexPlot's public headers and examples for the <vexplot/...> include form.

Run from the top of a VexPlot checkout (or pass its path):  python3 public-header-includes.py [REPO]

1. Public headers (every *.h below the folders of VEX_PUBLIC_HEADER_DIRS in CMakeLists.txt, except
   *_p.h) include each other by paths relative to their own folder ("Series.h",
   "../engine/Series.h") instead of source-root paths ("engine/Series.h"), so that the same text
   works in the source tree and in the installed include/vexplot/ tree.
2. The examples (examples/**/*.cpp, *.h) include the public headers as <vexplot/chart/Chart.h>.

Idempotent: a second run changes nothing. Fails (exit 1) when a public header includes a private
one (*_p.h), which would not be installed. Changed files are formatted with clang-format when it is
on the PATH. --check reports what would change and exits 1 if anything would.
"""
import os
import re
import shutil
import subprocess
import sys

INCLUDE = re.compile(r'^(\s*#\s*include\s*)"([^"]+)"(.*)$')


def public_dirs(repo):
    text = open(os.path.join(repo, "CMakeLists.txt"), encoding="utf-8").read()
    m = re.search(r"set\(\s*VEX_PUBLIC_HEADER_DIRS\s+([^)]*)\)", text)
    if not m:
        sys.exit("public-header-includes: CMakeLists.txt has no set(VEX_PUBLIC_HEADER_DIRS ...)")
    return [d for d in m.group(1).split() if not d.startswith("#")]


def is_public_header(rel, dirs):
    return rel.endswith(".h") and not rel.endswith("_p.h") and any(
        rel.startswith(d + "/") for d in dirs)


def root_path(repo, target, dirs):
    """target as a source-root path of a header inside the public folders, or None."""
    norm = os.path.normpath(target)
    if norm.startswith("..") or os.path.isabs(norm):
        return None
    if not any(norm.startswith(d + "/") for d in dirs):
        return None
    return norm if os.path.isfile(os.path.join(repo, norm)) else None


def rewrite_header(repo, rel, dirs, errors):
    here = os.path.dirname(rel)
    lines = open(os.path.join(repo, rel), encoding="utf-8").read().split("\n")
    out = []
    for line in lines:
        m = INCLUDE.match(line)
        if m:
            target = m.group(2)
            # A name that resolves next to the header is already relative (or a same-folder name).
            resolved_here = os.path.normpath(os.path.join(here, target))
            src = root_path(repo, target, dirs)
            if src and not os.path.isfile(os.path.join(repo, here, target)):
                resolved_here = src
                target = os.path.relpath(src, here)
                line = f'{m.group(1)}"{target}"{m.group(3)}'
            if resolved_here.endswith("_p.h"):
                errors.append(f"{rel}: includes the private header {resolved_here}, which is not installed")
            elif not os.path.isfile(os.path.join(repo, resolved_here)):
                errors.append(f"{rel}: cannot find \"{m.group(2)}\" next to the header or in the source root")
        out.append(line)
    return "\n".join(out)


def rewrite_example(repo, rel, dirs):
    lines = open(os.path.join(repo, rel), encoding="utf-8").read().split("\n")
    out = []
    for line in lines:
        m = INCLUDE.match(line)
        if m and root_path(repo, m.group(2), dirs) and is_public_header(os.path.normpath(m.group(2)), dirs):
            line = f"{m.group(1)}<vexplot/{os.path.normpath(m.group(2))}>{m.group(3)}"
        out.append(line)
    return "\n".join(out)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    check = "--check" in sys.argv
    repo = os.path.abspath(args[0] if args else ".")
    dirs = public_dirs(repo)
    headers, examples = [], []
    for d in dirs:
        for base, _, files in os.walk(os.path.join(repo, d)):
            for f in files:
                rel = os.path.relpath(os.path.join(base, f), repo)
                if is_public_header(rel, dirs):
                    headers.append(rel)
    for base, _, files in os.walk(os.path.join(repo, "examples")):
        for f in files:
            if f.endswith((".cpp", ".h")):
                examples.append(os.path.relpath(os.path.join(base, f), repo))

    errors, changed = [], []
    for rel, new in [(h, rewrite_header(repo, h, dirs, errors)) for h in sorted(headers)] + [
            (e, rewrite_example(repo, e, dirs)) for e in sorted(examples)]:
        path = os.path.join(repo, rel)
        if open(path, encoding="utf-8").read() != new:
            changed.append(rel)
            if not check:
                open(path, "w", encoding="utf-8").write(new)
    if changed and not check and shutil.which("clang-format"):
        subprocess.run(["clang-format", "-i"] + changed, cwd=repo, check=True)
    for e in errors:
        print("public-header-includes: error: " + e, file=sys.stderr)
    for c in changed:
        print(("would change " if check else "rewrote ") + c)
    print(f"public-header-includes: {len(headers)} public headers, {len(examples)} example files, "
          f"{len(changed)} {'to change' if check else 'changed'}")
    return 1 if errors or (check and changed) else 0


if __name__ == "__main__":
    sys.exit(main())
