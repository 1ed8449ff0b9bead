#!/usr/bin/env bash
# Writes the inputs of a generate_datasets run into a folder: a "source.vkf"
# of ROWS observation rows (two replicate sets, one temperature), its run
# record "source.rec" with a spread of relative residuals, N in
# "nr_of_datasets.txt" and a fixed "prescribed_seed.txt". Lines end in CR LF.
#
# Usage: bench/make_bench_source.sh FOLDER [ROWS] [DATASETS]
set -euo pipefail
folder=$1
rows=${2:-100}
datasets=${3:-9999}

awk -v rows="$rows" 'BEGIN {
  ORS = "\r\n"
  print "* generated source for the generate_datasets benchmark"
  print "  0.500E+00 ThetaSol      (-)"
  print "  0.130E+01 RhoBlk        (kg.L-1)"
  print "2            NumRepSet     (-)"
  print "table Tem (C)"
  print "20.0"
  print "end_table"
  print "table Observations"
  for (i = 1; i <= rows; i++) {
    printf "%10.1f%10.1f%12.4f%12.4f%6d   OBS    \r\n", (i - 1) % 50 * 2.0, 20.0, 1.5 - 0.005 * i, 0.4 + 0.001 * i, (i > rows / 2) + 1
  }
  print "end_table"
}' > "$folder/source.vkf"

awk -v rows="$rows" 'BEGIN {
  ORS = "\r\n"
  print " PEST RUN RECORD"
  print ""
  print " Parameter        Estimated         95% percent confidence limits"
  print "                  value             lower limit       upper limit"
  print " fne         0.345678          0.200000          0.500000"
  print " kdes        1.234560E-02      1.000000E-02      1.500000E-02"
  print " dt50        12.5000           10.0000           15.0000"
  print " masini      1.50000           1.40000           1.60000"
  print " komeql      2.75000           2.50000           3.00000"
  print ""
  print " Observation            Measured       Calculated     Residual       Weight     Group"
  print "                        value          value"
  for (i = 1; i <= rows; i++) {
    fit = 1.5 - 0.005 * i; wiggle = ((i * 37) % 11 - 5) / 100.0
    mea = (i % 17 == 0) ? -99.0 : fit * (1 + wiggle)
    printf " mr_%-10d %-14.6g %-14.6g %-14.6g 1.000\r\n", i, mea, fit, mea - fit
    fit = 0.4 + 0.001 * i; wiggle = ((i * 23) % 13 - 6) / 100.0
    mea = fit * (1 + wiggle)
    printf " cl_%-10d %-14.6g %-14.6g %-14.6g 1.000\r\n", i, mea, fit, mea - fit
  }
}' > "$folder/source.rec"

printf 'number of datasets\r\n%s\r\n' "$datasets" > "$folder/nr_of_datasets.txt"
printf '20240607\r\n' > "$folder/prescribed_seed.txt"
