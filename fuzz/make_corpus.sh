#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the seed corpus of fuzz_code into fuzz/corpus/ anew, from the texts of
# the code rules' test tables in tests/code_texts.h (fuzz/seed_corpus.cpp tells
# how each becomes an input). CXX names the compiler, c++ unless set.
#
#   bash fuzz/make_corpus.sh
set -euo pipefail
fuzz=$(cd "$(dirname "$0")" && pwd)
corpus=$fuzz/corpus
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"${CXX:-c++}" -std=c++20 -I"$fuzz/../tests" "$fuzz/seed_corpus.cpp" -o "$scratch/seed_corpus"
rm -rf "$corpus"
mkdir -p "$corpus"
"$scratch/seed_corpus" "$corpus"
