#!/usr/bin/env python3
"""Copies the source tree with every non-ASCII string and character literal written as GBK escapes.

The program's texts are GBK bytes (g++ compiles with -fexec-charset=GBK); clang has no GBK execution
character set, so the fuzz build compiles this copy instead and its literals stay the same bytes.
Comments, u8/u/U/L literals and everything else are copied unchanged.

    gbk_literals.py SOURCE_ROOT DEST_ROOT
"""
import os
import shutil
import sys

SOURCE_SUFFIXES = ('.cpp', '.cc', '.c', '.h', '.hpp', '.inc')
SKIP_DIRS = {'build', '.git', 'out', '.cache'}
HEX = set('0123456789abcdefABCDEF')


def escape_literal_body(body):
    """The body of a narrow literal (between its quotes) with its non-ASCII text as GBK escapes.

    An escape that the next character could lengthen ends the literal and a new one begins, so
    "中a" becomes "\\xD6\\xD0" "a" (concatenation gives the same bytes)."""
    out = []
    i = 0
    pending_hex = False
    n = len(body)
    while i < n:
        c = body[i]
        if c == '\\':
            # An escape sequence: copied as it is.
            j = i + 1
            if j < n and body[j] == 'x':
                j += 1
                while j < n and body[j] in HEX:
                    j += 1
            elif j < n and body[j] in '01234567':
                k = 0
                while j < n and body[j] in '01234567' and k < 3:
                    j += 1
                    k += 1
            else:
                j += 1
            if pending_hex:
                out.append('" "')
            out.append(body[i:j])
            pending_hex = False
            i = j
            continue
        if ord(c) < 0x80:
            if pending_hex and c in HEX:
                out.append('" "')
            out.append(c)
            pending_hex = False
            i += 1
            continue
        j = i
        while j < n and ord(body[j]) >= 0x80:
            j += 1
        for byte in body[i:j].encode('gbk'):
            out.append('\\x%02X' % byte)
        pending_hex = True
        i = j
    return ''.join(out)


def convert(text):
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(text[i:j])
            i = j
            continue
        if text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(text[i:j])
            i = j
            continue
        if c in '"\'':
            # The prefix decides: u8, u, U and L literals keep their own encoding; R is raw.
            k = i
            while k > 0 and (text[k - 1].isalnum() or text[k - 1] == '_'):
                k -= 1
            prefix = text[k:i]
            if c == '\'' and prefix[:1].isdigit():
                # A digit separator (1'000), not a literal.
                out.append(c)
                i += 1
                continue
            raw = prefix.endswith('R')
            if raw and c == '"':
                open_paren = text.find('(', i)
                delimiter = text[i + 1:open_paren]
                end = text.find(')' + delimiter + '"', open_paren)
                end = n if end < 0 else end + len(delimiter) + 2
                literal = text[i:end]
                if prefix == 'R' and any(ord(ch) >= 0x80 for ch in literal):
                    raise SystemExit('gbk_literals: a raw literal with non-ASCII text cannot be converted')
                out.append(literal)
                i = end
                continue
            j = i + 1
            while j < n and text[j] != c:
                if text[j] == '\\':
                    j += 1
                elif text[j] == '\n':
                    break
                j += 1
            body = text[i + 1:j]
            if prefix in ('', ) and any(ord(ch) >= 0x80 for ch in body):
                if c == '\'':
                    raise SystemExit('gbk_literals: a character literal with non-ASCII text: ' + body)
                body = escape_literal_body(body)
            out.append(c + body + (c if j < n else ''))
            i = j + 1
            continue
        out.append(c)
        i += 1
    return ''.join(out)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    source, dest = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(dest, exist_ok=True)
    # The mark that lets clang build this tree (the top CMakeLists.txt looks for it).
    with open(os.path.join(dest, '.gbk-literals'), 'w') as f:
        f.write('literals converted from %s\n' % source)
    for root, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if d not in SKIP_DIRS and os.path.join(root, d) != dest]
        target_root = os.path.join(dest, os.path.relpath(root, source))
        os.makedirs(target_root, exist_ok=True)
        for name in files:
            src = os.path.join(root, name)
            dst = os.path.join(target_root, name)
            if name.endswith(SOURCE_SUFFIXES):
                with open(src, encoding='utf-8') as f:
                    text = f.read()
                try:
                    converted = convert(text)
                except SystemExit as e:
                    raise SystemExit('%s: %s' % (src, e))
                # Unchanged files keep their time stamps, so a second run rebuilds only what changed.
                if os.path.exists(dst):
                    with open(dst, encoding='utf-8') as f:
                        if f.read() == converted:
                            continue
                with open(dst, 'w', encoding='utf-8') as f:
                    f.write(converted)
            else:
                if not os.path.exists(dst) or os.path.getmtime(dst) < os.path.getmtime(src):
                    shutil.copy2(src, dst)


if __name__ == '__main__':
    main()
