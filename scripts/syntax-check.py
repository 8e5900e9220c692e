#!/usr/bin/env python3
"""Compiles every source file of a build folder alone, syntax only.

The unity batches of the normal builds hide a file that compiles only beside
another file of its batch (an include it lacks, a helper it borrows). This pass
runs the compile command of every file of the project (compile_commands.json of
a folder configured with -DQM_UNITY=OFF) with -fsyntax-only instead of writing
an object, so that such a file fails here with the compiler's own message.

The precompiled headers and the moc output are built first (they are what a file
compiles against). A file whose command, source and headers are unchanged since
its last clean pass is not compiled again: the pass keeps, per file, the content
hashes of everything the compiler read (its dependency list). The record names
the source and build folders by placeholders, so one record (--cache, default in
the build folder) serves every clone and build folder of the project: a fresh
clone compiles only the files that changed since a pass that used the record.

With --compile each file is compiled for real (its object thrown away), so that
the optimiser's own warnings (-Wstringop-overflow, -Warray-bounds …), which a
syntax-only pass never reaches, fail too. --recent DAYS keeps the files that
commits of the DAYS before the newest commit touched (a header stands for the
sources of the same name), and --share auto/N adds every N-th of the others, a
different N-th each day: CI compiles what changed lately and, over N days, the
rest as well.

Usage: syntax-check.py <build folder> [-j jobs] [--cache file] [--only PATH …]
                       [--compile] [--recent DAYS [--most N]] [--share K/N | auto/N]
Exit status 0 when every file compiled, 1 otherwise (each failure is printed).
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time
import zlib

CACHE_NAME = "syntax-check-cache.json"
# A precompiled header pays for itself from about this many files on.
PCH_WORTH = 20


def configured_without_unity(build):
    cache = os.path.join(build, "CMakeCache.txt")
    with open(cache, encoding="utf-8") as f:
        for line in f:
            if line.startswith("QM_UNITY:"):
                return line.strip().split("=", 1)[1].upper() in ("OFF", "0", "FALSE", "NO")
    return False


def prerequisites(build, entries, jobs):
    """Builds the moc output of every target, and the precompiled headers that
    many files compile against. A file whose header has no built precompiled
    form reads the header's text instead: slower, but it checks the same."""
    out = subprocess.run(["ninja", "-C", build, "-t", "targets", "all"], check=True,
                         capture_output=True, text=True).stdout
    autogen = sorted({line.split(":", 1)[0].strip() for line in out.splitlines()
                      if line.split(":", 1)[0].strip().endswith("_autogen/timestamp")
                      and not os.path.isabs(line.split(":", 1)[0].strip())})
    # Within the pass's own job budget (ninja alone would take every core).
    subprocess.run(["ninja", "-j", str(jobs), "-C", build] + autogen, check=True, stdout=subprocess.DEVNULL)
    users = {}
    for entry in entries:
        match = re.search(r"-include (\S+/cmake_pch\.hxx)\b", entry["command"])
        if match:
            users[match.group(1)] = users.get(match.group(1), 0) + 1
    for hxx, count in users.items():
        if count < PCH_WORTH:
            continue
        # Its own command, not the ninja target: that one waits for every
        # library and program the target links or runs.
        gch = os.path.relpath(hxx + ".gch", build)
        commands = subprocess.run(["ninja", "-C", build, "-t", "commands", gch], check=True,
                                  capture_output=True, text=True).stdout.splitlines()
        subprocess.run(commands[-1], shell=True, cwd=build, check=True)


class Places:
    """Writes the source and build folders in commands and paths as
    placeholders, and back."""

    def __init__(self, source_root, build):
        self.build = build
        # The longer folder first: a build folder may lie inside the sources.
        self.pairs = sorted([(build, "@BUILD@"), (source_root, "@SOURCE@")], key=lambda p: -len(p[0]))

    def neutral(self, text):
        for folder, mark in self.pairs:
            text = text.replace(folder, mark)
        return text

    def real(self, text):
        for folder, mark in self.pairs:
            text = text.replace(mark, folder)
        return text


def file_hash(path, memo, places):
    """The content's hash; a file the build generated (a precompiled header's
    list, which names the source folder) is hashed with its folders neutral."""
    if path not in memo:
        try:
            with open(path, "rb") as f:
                data = f.read()
            if path.startswith(places.build + os.sep):
                data = places.neutral(data.decode("utf-8", "surrogateescape")).encode("utf-8", "surrogateescape")
            memo[path] = hashlib.sha1(data).hexdigest()
        except OSError:
            memo[path] = ""
    return memo[path]


def pch_headers(args):
    """The headers behind '-include <cmake_pch.hxx>': a dependency list made with
    a precompiled header names neither."""
    headers = []
    for i, arg in enumerate(args[:-1]):
        if arg == "-include":
            hxx = args[i + 1]
            headers.append(hxx)
            try:
                with open(hxx, encoding="utf-8") as f:
                    headers += re.findall(r'^#include "([^"]+)"', f.read(), re.M)
            except OSError:
                pass
    return headers


def syntax_command(entry, compile_for_real=False):
    """The file's compile command for the check: syntax only, or (compiling
    for real) as the build runs it; either way without the object and
    dependency files, which the check names itself."""
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    with_value = ("-o", "-MF", "-MT") if compile_for_real else ("-o",)
    alone = ("-MD",) if compile_for_real else ("-c",)
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg in with_value:
            skip = True
            continue
        if arg in alone:
            continue
        out.append(arg)
    if not compile_for_real:
        out.insert(1, "-fsyntax-only")
    return out


def recent_sources(source_root, days, most):
    """The project's sources that commits of the last DAYS before the newest
    commit touched, the newest changes first and at most MOST of them; a
    changed header stands for the sources of its name."""
    try:
        newest = int(subprocess.run(["git", "-C", source_root, "log", "-1", "--format=%ct"],
                                    check=True, capture_output=True, text=True).stdout.strip())
        names = subprocess.run(["git", "-C", source_root, "log", f"--since=@{newest - int(days * 86400)}",
                                "--name-only", "--format="], check=True, capture_output=True,
                               text=True).stdout.split()
    except (subprocess.CalledProcessError, ValueError, OSError):
        return set()
    wanted = []
    for name in names:
        base, ext = os.path.splitext(os.path.join(source_root, name))
        if ext in (".cpp", ".cc", ".cxx", ".c"):
            candidates = [base + ext]
        elif ext in (".h", ".hpp"):
            candidates = [base + e for e in (".cpp", ".cc", ".c") if os.path.exists(base + e)]
        else:
            continue
        for c in candidates:
            if c not in wanted and os.path.exists(c):
                wanted.append(c)
    return set(wanted[:most] if most else wanted)


def in_share(path, share, source_root):
    """Whether a file falls in the K-th of N shares (K "auto": the day of the
    newest commit, so each day takes the next share)."""
    k, n = share.split("/")
    n = max(1, int(n))
    if k == "auto":
        try:
            newest = int(subprocess.run(["git", "-C", source_root, "log", "-1", "--format=%ct"],
                                        check=True, capture_output=True, text=True).stdout.strip())
        except (subprocess.CalledProcessError, ValueError, OSError):
            newest = int(time.time())
        k = newest // 86400
    rel = os.path.relpath(path, source_root)
    return zlib.crc32(rel.encode()) % n == int(k) % n


def parse_depfile(text):
    body = text.replace("\\\n", " ")
    body = body.split(":", 1)[1] if ":" in body else ""
    return [p.replace("\\ ", " ") for p in re.split(r"(?<!\\)\s+", body) if p]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--cache", help="the record of clean passes (default: in the build folder)")
    parser.add_argument("--only", nargs="+", metavar="PATH",
                        help="only the files below these paths (relative to the sources)")
    parser.add_argument("--compile", action="store_true",
                        help="compile for real (the optimiser's warnings too), not syntax only")
    parser.add_argument("--recent", type=float, metavar="DAYS",
                        help="only the files changed in the DAYS before the newest commit (with --share: and those)")
    parser.add_argument("--most", type=int, default=0, metavar="N",
                        help="with --recent: at most N files, those of the newest commits first")
    parser.add_argument("--share", metavar="K/N", help="also the K-th of N shares of the other files (K may be auto)")
    opts = parser.parse_args()
    build = os.path.abspath(opts.build)
    source_root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    places = Places(source_root, build)

    if not configured_without_unity(build):
        print(f"syntax-check: {build} is not configured with -DQM_UNITY=OFF", file=sys.stderr)
        return 2
    start = time.time()
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    prerequisites(build, entries, opts.jobs)
    # The project's own files; generated ones (moc, resources) are the build's business.
    entries = [e for e in entries
               if os.path.abspath(e["file"]).startswith(source_root + os.sep)
               and not os.path.abspath(e["file"]).startswith(build + os.sep)]
    if opts.only:
        wanted = [os.path.join(source_root, os.path.normpath(p)) for p in opts.only]
        entries = [e for e in entries
                   if any(os.path.abspath(e["file"]) == w or os.path.abspath(e["file"]).startswith(w + os.sep)
                          for w in wanted)]

    if opts.recent is not None or opts.share:
        recent = recent_sources(source_root, opts.recent, opts.most) if opts.recent is not None else set()
        entries = [e for e in entries
                   if os.path.abspath(e["file"]) in recent
                   or (opts.share and in_share(os.path.abspath(e["file"]), opts.share, source_root))]

    cache_path = os.path.abspath(opts.cache) if opts.cache else os.path.join(build, CACHE_NAME)
    try:
        with open(cache_path, encoding="utf-8") as f:
            cache = json.load(f)
    except (OSError, ValueError):
        cache = {}
    memo = {}
    compiler_ids = {}

    def compiler_id(compiler):
        if compiler not in compiler_ids:
            compiler_ids[compiler] = subprocess.run([compiler, "--version"], capture_output=True,
                                                    text=True).stdout
        return compiler_ids[compiler]

    def key_of(args, entry):
        words = [compiler_id(args[0]), entry["directory"]] + args
        return hashlib.sha1("\0".join(places.neutral(w) for w in words).encode()).hexdigest()

    def unchanged(key):
        deps = cache.get(key)
        return deps is not None and all(file_hash(places.real(p), memo, places) == h for p, h in deps.items())

    todo = []
    for entry in entries:
        args = syntax_command(entry, opts.compile)
        key = key_of(args, entry)
        if not unchanged(key):
            todo.append((entry, args, key))

    def check(item):
        entry, args, key = item
        fd, depfile = tempfile.mkstemp(suffix=".d")
        os.close(fd)
        fd, objfile = tempfile.mkstemp(suffix=".o")
        os.close(fd)
        output = ["-o", objfile] if opts.compile else []
        try:
            run = subprocess.run(args + ["-MD", "-MF", depfile] + output, cwd=entry["directory"],
                                 capture_output=True, text=True)
            deps = []
            if run.returncode == 0:
                with open(depfile, encoding="utf-8") as f:
                    deps = parse_depfile(f.read())
            return entry, key, run.returncode, run.stdout + run.stderr, deps + pch_headers(args)
        finally:
            os.unlink(depfile)
            os.unlink(objfile)

    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=opts.jobs) as pool:
        for entry, key, rc, output, deps in pool.map(check, todo):
            if rc != 0:
                failures.append(entry["file"])
                cache.pop(key, None)
                print(f"FAILED: {entry['file']}\n{output}", flush=True)
                continue
            fresh = {}
            for p in deps:
                path = os.path.normpath(os.path.join(entry["directory"], p))
                # A precompiled header differs from build to build; the
                # headers it was made from stand for it.
                if path.endswith(".gch"):
                    continue
                fresh[places.neutral(path)] = file_hash(path, memo, places)
            cache[key] = fresh

    # After a whole pass, entries of files that left the project go with them.
    if not (opts.only or opts.recent is not None or opts.share):
        live = {key_of(syntax_command(e, opts.compile), e) for e in entries}
        cache = {k: v for k, v in cache.items() if k in live}
    os.makedirs(os.path.dirname(cache_path), exist_ok=True)
    # Two passes may share the record: each writes a whole one.
    tmp = f"{cache_path}.{os.getpid()}.tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(cache, f)
    os.replace(tmp, cache_path)

    kind = "compile" if opts.compile else "syntax"
    print(f"syntax-check ({kind}): {len(entries)} files, {len(todo)} compiled, {len(failures)} failed, "
          f"{time.time() - start:.0f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
