#!/usr/bin/env bash
# Prints the table text of `wheelgen COUNT` by a second, plain method: the primes by trial
# division, then one turn of the candidates (first number through first number + the product of
# the base primes) listed by testing every integer. It never searches for a cycle, so it is an
# independent check of the generator's output for small counts.
set -euo pipefail
awk -v count="$1" 'BEGIN {
    for (c = 2; n < count + 1; c++) {
        prime = 1
        for (i = 0; i < n && prime; i++) if (c % p[i] == 0) prime = 0
        if (prime) p[n++] = c
    }
    first = p[count]; product = 1
    for (i = 0; i < count; i++) product *= p[i]
    printf "namespace Velmora\n{\n\tpartial class VelmoraTable\n\t{\n\t\tprotected static readonly int[] period = {"
    previous = first; sep = ""
    for (x = first + 1; x <= first + product; x++) {
        candidate = 1
        for (i = 0; i < count && candidate; i++) if (x % p[i] == 0) candidate = 0
        if (candidate) { printf "%s%d", sep, x - previous; sep = ","; previous = x }
    }
    printf "};\n\t\tprotected static readonly int[] base_primes = {"
    for (i = 0; i < count; i++) printf "%s%d", (i ? "," : ""), p[i]
    printf "};\n\t\tprotected const long period_sum = %d;\n", product
    printf "\t\tprotected const long first_number = %d;\n\t}\n}\n\n", first
}'
