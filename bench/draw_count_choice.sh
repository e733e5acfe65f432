#!/usr/bin/env bash
# bench/draw_count_choice.sh DATA > SVG: draws the figures of bench/run_count_choice.sh (its
# tab-separated DATA: count, gaps, sieve seconds, compile seconds, pi) as one chart, the sieve's
# time and the table library's compile time over the count, on one axis of seconds. DATA's first
# line says what was measured, with "pi(N) for N = LIMIT".
set -euo pipefail
awk -F'\t' '
  NR == 1 { sub(/^# /, ""); source = $0; limit = source; sub(/.*pi\(N\) for N = /, "", limit); sub(/;.*/, "", limit); next }
  NR == 2 { next }
  { n++; count[n] = $1; sieve[n] = $3; compile[n] = $4
    if ($3 > top) top = $3
    if ($4 > top) top = $4 }
  END {
    step = 2; while (top / step > 8) step *= 2
    top = step * (int(top / step) + 1)
    left = 60; right = 620; upper = 40; lower = 300
    printf "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"680\" height=\"420\" viewBox=\"0 0 680 420\" font-family=\"sans-serif\" font-size=\"13\">\n"
    printf "<rect width=\"680\" height=\"420\" fill=\"white\"/>\n"
    printf "<text x=\"%d\" y=\"22\" font-size=\"15\">Wheel.CountPrimes and the compile of the table library (Release), per count</text>\n", left
    for (s = 0; s <= top; s += step) {
      y = lower - (lower - upper) * s / top
      printf "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#ddd\"/>\n", left, y, right, y
      printf "<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\">%d s</text>\n", left - 6, y + 4, s
    }
    for (i = 1; i <= n; i++) {
      px[i] = left + (right - left) * (i - 0.5) / n
      printf "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%s</text>\n", px[i], lower + 20, count[i]
    }
    printf "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">count</text>\n", (left + right) / 2, lower + 40
    series(sieve, "#1f5fa8", "counting the primes up to " limit, 0, -8, "middle")
    series(compile, "#c0562b", "compiling the table library after an edit", 8, 4, "start")
    cut = index(source, "; ")
    printf "<text x=\"%d\" y=\"%d\" font-size=\"10\" fill=\"#555\">%s</text>\n", 10, 398, substr(source, 1, cut - 1)
    printf "<text x=\"%d\" y=\"%d\" font-size=\"10\" fill=\"#555\">%s</text>\n", 10, 412, substr(source, cut + 2)
    printf "</svg>\n"
  }
  function series(v, colour, label, label_dx, label_dy, anchor,    i, points, y) {
    points = ""
    for (i = 1; i <= n; i++) {
      y = lower - (lower - upper) * v[i] / top
      points = points sprintf("%.1f,%.1f ", px[i], y)
      printf "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4\" fill=\"%s\"/>\n", px[i], y, colour
      printf "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"%s\" font-size=\"11\" fill=\"%s\">%.1f</text>\n", px[i] + label_dx, y + label_dy, anchor, colour, v[i]
    }
    printf "<polyline points=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"2\"/>\n", points, colour
    legend++
    printf "<rect x=\"%d\" y=\"%d\" width=\"14\" height=\"4\" fill=\"%s\"/><text x=\"%d\" y=\"%d\">%s</text>\n", left, lower + 42 + 18 * legend, colour, left + 20, lower + 48 + 18 * legend, label
  }' "$1"
