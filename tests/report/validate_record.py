#!/usr/bin/env python3
"""Checks every line of a results.jsonl file against the run record schema.
   validate_record.py SCHEMA RESULTS.jsonl [PROGRAM...]
With PROGRAM names, the file must hold exactly one record of each, in order."""
import json
import sys

import jsonschema

schema_path, results_path, programs = sys.argv[1], sys.argv[2], sys.argv[3:]
with open(schema_path, encoding="utf-8") as f:
    schema = json.load(f)
validator = jsonschema.Draft202012Validator(schema)
seen = []
failed = False
with open(results_path, encoding="utf-8") as f:
    for number, line in enumerate(f, 1):
        if not line.endswith("\n"):
            print(f"{results_path}:{number}: line without its newline")
            failed = True
        record = json.loads(line)
        for error in validator.iter_errors(record):
            path = "/".join(str(p) for p in error.absolute_path)
            print(f"{results_path}:{number}: {path}: {error.message}")
            failed = True
        seen.append(record.get("program"))
if programs and seen != programs:
    print(f"records of {seen}, expected {programs}")
    failed = True
sys.exit(1 if failed else 0)
