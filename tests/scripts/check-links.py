#!/usr/bin/env python3
"""Checks that every relative link and picture in README.md and docs/*.md leads somewhere: the file
exists, and a #anchor names a heading of the file it points into (GitHub's slugs). Links to
http(s), mailto and other schemes are not looked at. Code spans and fenced blocks are skipped.
Usage: check-links.py SOURCE_DIR [FILE.md...]   (by default README.md and docs/*.md)"""
import os
import re
import sys
import urllib.parse

LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
FENCE = re.compile(r"^\s*(```|~~~)")
CODE_SPAN = re.compile(r"(`+)(?:(?!\1).)+?\1")


def prose_lines(text):
    """The lines outside fenced and indented code blocks. An indented
    block is a run of lines indented by four blanks or more after a blank line."""
    fenced = False
    previous = ""
    in_code = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            fenced = not fenced
        elif not fenced:
            in_code = line.startswith("    ") and (in_code or not previous.strip())
            if not in_code:
                yield number, line
        previous = "" if fenced else line


def slug(heading):
    """GitHub's anchor for a heading: lower case, markup and punctuation dropped, blanks to '-'."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)  # a link keeps its text
    text = text.strip().lower().replace("`", "")
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path, cache={}):
    if path not in cache:
        found = set()
        counts = {}
        with open(path, encoding="utf-8") as file:
            text = file.read()
        for _, line in prose_lines(text):
            match = re.match(r"\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$", line)
            if not match:
                continue
            base = slug(match.group(2))
            n = counts.get(base, 0)
            counts[base] = n + 1
            found.add(base if n == 0 else f"{base}-{n}")
        found.update(re.findall(r"<a\s+(?:name|id)=\"([^\"]+)\"", text))
        cache[path] = found
    return cache[path]


def check(root, document):
    faults = []
    with open(document, encoding="utf-8") as file:
        text = file.read()
    shown = os.path.relpath(document, root)
    for number, line in prose_lines(text):
        for match in LINK.finditer(CODE_SPAN.sub("", line)):
            target = match.group(1)
            if re.match(r"[a-zA-Z][a-zA-Z0-9+.-]*:", target):
                continue  # http:, https:, mailto: and the like
            path_part, _, anchor = target.partition("#")
            path_part = urllib.parse.unquote(path_part)
            if not path_part:
                resolved = document
            elif path_part.startswith("/"):
                resolved = os.path.join(root, path_part.lstrip("/"))
            else:
                resolved = os.path.normpath(os.path.join(os.path.dirname(document), path_part))
            where = f"{shown}:{number}: {target}"
            if not os.path.exists(resolved):
                faults.append(f"{where}: no such file")
                continue
            if not os.path.realpath(resolved).startswith(os.path.realpath(root) + os.sep):
                faults.append(f"{where}: leads out of the repository")
                continue
            if anchor:
                if os.path.isdir(resolved) or not resolved.endswith(".md"):
                    faults.append(f"{where}: an anchor into a file that is not a page")
                elif urllib.parse.unquote(anchor).lower() not in anchors(resolved):
                    faults.append(f"{where}: no heading #{anchor} in {os.path.relpath(resolved, root)}")
    return faults


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.abspath(sys.argv[1])
    documents = [os.path.abspath(p) for p in sys.argv[2:]]
    if not documents:
        docs = os.path.join(root, "docs")
        documents = [os.path.join(root, "README.md")] + sorted(
            os.path.join(docs, name) for name in os.listdir(docs) if name.endswith(".md"))
    faults = []
    for document in documents:
        faults += check(root, document)
    for fault in faults:
        print(f"FAIL: {fault}", file=sys.stderr)
    if faults:
        return 1
    print(f"ok: every relative link and picture in {len(documents)} pages leads somewhere")
    return 0


if __name__ == "__main__":
    sys.exit(main())
