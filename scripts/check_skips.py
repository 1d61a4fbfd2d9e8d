#!/usr/bin/env python3
"""Lists the tests a ctest run skipped, from its JUnit report, with the reason each gave.

A test that cannot run on a machine says why in one line, "machine-cannot: REASON". Skips are
printed; with --strict (the test command under CI) any skip whose reason is not in the accepted
list fails the run, and so does a skip that gives no reason. Skips inside a test that runs a
whole test program as one entry (the sanitized runs) count too.

Usage: check_skips.py JUNIT_XML ACCEPTED_LIST [--strict]
"""
import re
import sys
import xml.etree.ElementTree as ET

REASON = re.compile(r"machine-cannot: *(.*\S)")
# GoogleTest's line for one skipped test (not its summary line "N tests, listed below").
GTEST_SKIPPED = re.compile(r"^\[  SKIPPED \] (?!\d+ tests?,)\S", re.MULTILINE)
NO_REASON = "(no machine-cannot reason given)"


def read_accepted(path):
    accepted = set()
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.strip()
            if line and not line.startswith("#"):
                accepted.add(line)
    return accepted


def skips(junit_path):
    """(test name, reason) for every skip the report shows."""
    found = []
    for case in ET.parse(junit_path).getroot().iter("testcase"):
        name = case.get("name", "?")
        output = "\n".join(
            (element.text or "") + " " + (element.get("message") or "")
            for element in case.iter()
            if element.tag in ("system-out", "skipped")
        )
        skipped = case.get("status") in ("notrun", "skipped") or case.find("skipped") is not None
        reasons = sorted(set(REASON.findall(output)))
        if not (skipped or reasons or GTEST_SKIPPED.search(output)):
            continue
        reasons = reasons or [NO_REASON]
        found.extend((name, reason) for reason in reasons)
    return found


def main(argv):
    strict = "--strict" in argv
    args = [a for a in argv if a != "--strict"]
    if len(args) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    junit_path, accepted_path = args
    accepted = read_accepted(accepted_path)
    found = skips(junit_path)
    refused = [(name, reason) for name, reason in found if reason not in accepted]
    if not found:
        print("No test was skipped.")
        return 0
    print(f"{len(found)} test(s) skipped on this machine:")
    for name, reason in found:
        mark = "accepted" if reason in accepted else "NOT ACCEPTED"
        print(f"  SKIPPED {name}: {reason} [{mark}]")
    if refused and strict:
        print(
            f"FAIL: {len(refused)} skip(s) whose reason is not in {accepted_path}: make the "
            "machine able to run them, or add the reason there with why it is acceptable",
            file=sys.stderr,
        )
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
