#!/usr/bin/env python3
"""Builds the pinyin reading tables used by GetPinyinCode.

Run from the repository root (re-runnable; it overwrites the output):

    python3 tools/gen_pinyin_table.py \
        [/usr/share/gocode/src/github.com/mozillazg/go-pinyin/pinyin_dict.go] \
        [src/masterdata/pinyin/pinyin_table_data.cpp]

Reading source: pinyin_dict.go (code point -> comma separated readings with tone
marks) of Debian's golang-github-mozillazg-go-pinyin-dev. The first reading of a
code point is its common one and is the one taken.

Output:
  * the syllable table, 405 entries numbered 1..405 (0 = no reading):
    1..393   every syllable that a GB2312 character reads as, alphabetical, with
             the traditional shuffles (fu before fou, ji after ge, qiao after
             jiang, yao after nue), lue/nue written with u;
    394      empty;
    395..405 ei m n dia cen nou jv qv xv lv nv.
    fo, gei and shei have no entry. A character whose first reading has no entry
    (those, and the few GBK-only readings such as hm or den) has no reading.
  * the character index: one 16-bit syllable number per GBK code, lead 0x81..0xFE
    x trail 0x40..0xFE, row-major, 126 x 191 = 24,066 entries.

Codes map to characters with Python's own GBK codec; codes it does not decode
(user-defined areas) have no reading.
"""

import os
import re
import subprocess
import sys
import unicodedata

DEFAULT_SOURCE = '/usr/share/gocode/src/github.com/mozillazg/go-pinyin/pinyin_dict.go'
DEFAULT_OUTPUT = 'src/masterdata/pinyin/pinyin_table_data.cpp'
SOURCE_PACKAGE = 'golang-github-mozillazg-go-pinyin-dev'

EXTRAS = ['ei', 'm', 'n', 'dia', 'cen', 'nou', 'jv', 'qv', 'xv', 'lv', 'nv']
MISSING = {'fo', 'gei', 'shei'}
# Spelling in the syllable table where it differs from the plain tone-stripped form.
SPELLING = {'lve': 'lue', 'nve': 'nue'}

# Polyphones whose reading is fixed regardless of the source's first reading.
FORCED = {
    0xD6D0: 'zhong',  # 中
    0xB9FA: 'guo',    # 国
    0xD0D0: 'hang',   # 行
    0xB3A4: 'zhang',  # 长
    0xD6D8: 'zhong',  # 重
    0xC0D6: 'le',     # 乐
    0xC2CC: 'lv',     # 绿
    0xC5AE: 'nv',     # 女
    0xD2BB: 'yi',     # 一
    0x8140: 'yu',     # 丂
}
# Codes that never have a reading (besides rows 0xA1..0xA9, handled below).
NO_READING = {0xD7FA, 0xD7FB, 0xD7FC, 0xD7FD, 0xD7FE,
              0xB7F0,  # 佛
              0xB8F8,  # 给
              0xF7D4}  # 髟

LEADS = range(0x81, 0xFF)
TRAILS = range(0x40, 0xFF)


def source_name(path):
    """Names the reading source, with the Debian package version when it is installed."""
    try:
        version = subprocess.run(['dpkg-query', '-W', '-f', '${Version}', SOURCE_PACKAGE],
                                 capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        version = ''
    if version and path == DEFAULT_SOURCE:
        return f'{os.path.basename(path)} of Debian package {SOURCE_PACKAGE} {version}'
    return path


def strip_tone(reading):
    reading = reading.strip().lower()
    for c in 'üǖǘǚǜ':
        reading = reading.replace(c, 'v')
    reading = unicodedata.normalize('NFD', reading)
    reading = ''.join(c for c in reading if not unicodedata.combining(c))
    return SPELLING.get(reading, reading)


def read_source(path):
    text = open(path, encoding='utf-8').read()
    readings = {}
    for m in re.finditer(r'0x([0-9A-Fa-f]+):\s*"([^"]*)"', text):
        first = m.group(2).split(',')[0]
        if first:
            readings[int(m.group(1), 16)] = strip_tone(first)
    if len(readings) < 20000:
        sys.exit(f'{path}: only {len(readings)} readings found, not a reading dictionary')
    return readings


def decode(code):
    try:
        s = bytes([code >> 8, code & 0xFF]).decode('gbk')
    except UnicodeDecodeError:
        return None
    return s if len(s) == 1 else None


def first_reading(code, readings):
    """The tone-stripped reading of one GBK code, or None."""
    lead = code >> 8
    if 0xA1 <= lead <= 0xA9 or code in NO_READING:
        return None
    if code in FORCED:
        return FORCED[code]
    ch = decode(code)
    if ch is None:
        return None
    return readings.get(ord(ch))


def is_gb2312(code):
    return 0xB0 <= code >> 8 <= 0xF7 and (code & 0xFF) >= 0xA1


def move(lst, item, before=None, after=None):
    lst.remove(item)
    if before is not None:
        lst.insert(lst.index(before), item)
    else:
        lst.insert(lst.index(after) + 1, item)


def build_syllables(readings):
    used = set()
    for lead in LEADS:
        for trail in TRAILS:
            code = lead << 8 | trail
            if is_gb2312(code):
                r = first_reading(code, readings)
                if r:
                    used.add(r)
    main = sorted(used - set(EXTRAS) - MISSING)
    move(main, 'fu', before='fou')
    move(main, 'ji', after='ge')
    move(main, 'qiao', after='jiang')
    move(main, 'yao', after='nue')
    if len(main) != 393:
        sys.exit(f'expected 393 main syllables, found {len(main)}: check the source')
    table = main + [''] + EXTRAS
    assert len(table) == 405 and all(len(s) <= 6 for s in table)
    return table


def build_index(readings, syllables):
    number = {s: i + 1 for i, s in enumerate(syllables) if s}
    index = []
    lacking = {}
    for lead in LEADS:
        for trail in TRAILS:
            code = lead << 8 | trail
            r = first_reading(code, readings)
            if r is None:
                index.append(0)
            elif r in number:
                index.append(number[r])
            else:
                lacking[r] = lacking.get(r, 0) + 1
                index.append(0)
    assert len(index) == 126 * 191
    return index, lacking


def write(path, source, syllables, index):
    out = []
    out.append('// Generated by tools/gen_pinyin_table.py -- do not edit by hand.')
    out.append(f'// Reading source: {source}.')
    out.append('#include "masterdata/pinyin/pinyin_tables.h"')
    out.append('')
    out.append('namespace PinyinTables {')
    out.append('')
    out.append('const char syllables[406][7] = {')
    out.append('    "",')
    row = []
    for i, s in enumerate(syllables, 1):
        row.append(f'"{s}",')
        if len(row) == 10 or i == len(syllables):
            out.append('    ' + ' '.join(row))
            row = []
    out.append('};')
    out.append('')
    out.append('const std::uint16_t charIndex[126 * 191] = {')
    for lead_no in range(126):
        chunk = index[lead_no * 191:(lead_no + 1) * 191]
        out.append(f'    // lead 0x{0x81 + lead_no:02X}')
        for k in range(0, 191, 24):
            out.append('    ' + ','.join(str(v) for v in chunk[k:k + 24]) + ',')
    out.append('};')
    out.append('')
    out.append('} // namespace PinyinTables')
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(out) + '\n')


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_SOURCE
    output = sys.argv[2] if len(sys.argv) > 2 else DEFAULT_OUTPUT
    readings = read_source(source)
    syllables = build_syllables(readings)
    index, lacking = build_index(readings, syllables)
    write(output, source_name(source), syllables, index)
    with_reading = sum(1 for v in index if v)
    print(f'{output}: {len(syllables)} syllables, {len(index)} codes, {with_reading} with a reading')
    if lacking:
        print('codes whose reading has no syllable entry (left without reading): '
              + ', '.join(f'{k} x{v}' for k, v in sorted(lacking.items())))


if __name__ == '__main__':
    main()
