#!/usr/bin/env python3
"""Writes a service database with the independent python3-dbf library: make_dbf.py OUT.

Records: (FREQUENCY numeric, DESCRIPTIO character)."""
import sys

import dbf

table = dbf.Table(sys.argv[1], "FREQUENCY N(10,4); DESCRIPTIO C(30)", dbf_type="db3")
table.open(dbf.READ_WRITE)
for freq, desc in [(146.52, "Calling channel"), (121.5, "Air distress"), (146.52, "Second"), (0, "zero")]:
    table.append((freq, desc))
table.close()
