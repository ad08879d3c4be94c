#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the seed corpus of fuzz_code into fuzz/corpus/: the texts of the tables
# in tests/tst_glyphcode.cpp (the notations, the texts of other shapes and what
# the toggle makes of them, the trimming rules), each as one input. An input is
# one mode byte and the text; the mode byte 0x03 reads the text as UTF-8 into
# glyph 3, and a few texts come a second time as raw code points (mode 0x13).
#
#   bash fuzz/make_corpus.sh
set -euo pipefail
corpus=$(cd "$(dirname "$0")" && pwd)/corpus
rm -rf "$corpus"
mkdir -p "$corpus"

texts=(
    # notations: the hex form and the split form of each glyph
    '&H000000000000' '00000000 00000000'
    '&H010000000000' '00000000 00000100'
    '&H800000000000' '00000000 00008000'
    '&H000000000001' '00000001 00000000'
    '&H000000000080' '00000080 00000000'
    '&HFFFFFFFFFFFF' 'FFFFFFFF 0000FFFF'
    '&H0123456789AB' '456789AB 00000123'
    # other shapes, and what the toggle writes for them
    ' ' '' '&H' ' 0000'
    '456789AB FFFF0123'
    '&H456789AB 00000123' '89AB 00000123 00004567'
    '  &H0123456789AB  '
    '&H0123' ' 00000123' '&H012300000000'
    '&H0123456789ABCDEF' '456789ABCDEF 00000123'
    '0123456789ABCDEFG' '&HDEFG01234567' '&HDEF001234567'
    '010000000000' '&H01000000'
    '&Habcdef012345' 'ef012345 0000abcd' '&HABCDEF012345'
    '&h010000000000' '&H0&h010000' '&H000100000000'
    '&Hzz23456789AB' '456789AB 0000zz23' '&H0023456789AB'
    $'\t&H0123456789AB' $'&HAB\t&H01234' '&H000012345678'
    '1' '&H1' '&H100000000000'
    '&H&H12' ' 0000&H12' '&H001200000000'
    $'&H\u20AC1\U0001F600F' $' 0000\u20AC1\U0001F600F' '&H010F00000000'
    # the trimming rules
    '   ' $'\t &H1 \t' '  &H1  ' '&' '&h'
)

count=0
for text in "${texts[@]}"; do
    count=$((count + 1))
    printf '\x03%s' "$text" >"$corpus/table-$(printf '%02d' "$count")"
done

# Texts beyond 8 bits, again as raw little-endian 32-bit code points.
code_points() {
    local text=$1 character value
    printf '\x13'
    while IFS= read -r -n 1 character; do
        [[ -z $character ]] && character=$'\n'
        printf -v value '%d' "'$character"
        printf "\\x$(printf '%02x' $((value & 255)))\\x$(printf '%02x' $((value >> 8 & 255)))"
        printf "\\x$(printf '%02x' $((value >> 16 & 255)))\\x$(printf '%02x' $((value >> 24 & 255)))"
    done < <(printf '%s' "$text")
}
LC_ALL=C.UTF-8 code_points $'&H\u20AC1\U0001F600F' >"$corpus/points-01"
LC_ALL=C.UTF-8 code_points $' 0000\u20AC1\U0001F600F' >"$corpus/points-02"
echo "$((count + 2)) inputs in $corpus"
