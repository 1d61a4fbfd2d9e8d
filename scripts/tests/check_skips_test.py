"""scripts/check_skips.py on small ctest JUnit reports: which skips it finds, with which reason,
and when it fails the run."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "check_skips.py")
ACCEPTED = "# why this one may be skipped\nno user and mount namespaces\n"


def case(name, status="run", out="", skipped=None):
    skip = f'<skipped message="{skipped}"/>' if skipped else ""
    return (
        f'<testcase name="{name}" classname="{name}" time="0.1" status="{status}">{skip}'
        f"<system-out>{out}</system-out></testcase>"
    )


PASS = case("a.pass", out="[ RUN ] A.b\n[       OK ] A.b")
SKIP_ACCEPTED = case(
    "cli.DecryptsWithoutProc",
    "notrun",
    "x.cc:514: Skipped\nmachine-cannot: no user and mount namespaces\n[  SKIPPED ] Cli.D (1 ms)",
    "SKIP_REGULAR_EXPRESSION_MATCHED",
)
SKIP_77 = case(
    "cli.no_core_dumps", "notrun", "machine-cannot: core files are off for good", "SKIP_RETURN_CODE=77"
)
SKIP_NO_REASON = case(
    "engine.X", "notrun", "[  SKIPPED ] Engine.X (0 ms)", "SKIP_REGULAR_EXPRESSION_MATCHED"
)
# A whole test program run as one entry passes even when one of its tests skipped.
INNER_SKIP = case(
    "engine.sanitized",
    out="[  SKIPPED ] Container.R (3 ms)\n[  PASSED  ] 80 tests.\n"
    "[  SKIPPED ] 1 test, listed below:\n[  SKIPPED ] Container.R",
)
INNER_SKIP_REASON = case(
    "engine.sanitized",
    out="machine-cannot: the process limit does not stop threads\n[  SKIPPED ] Container.R (3 ms)",
)


class CheckSkips(unittest.TestCase):
    def run_check(self, cases, strict):
        with tempfile.TemporaryDirectory() as work:
            report = os.path.join(work, "junit.xml")
            accepted = os.path.join(work, "accepted.txt")
            with open(report, "w", encoding="utf-8") as f:
                f.write(f'<?xml version="1.0"?><testsuite>{"".join(cases)}</testsuite>')
            with open(accepted, "w", encoding="utf-8") as f:
                f.write(ACCEPTED)
            args = [sys.executable, SCRIPT, report, accepted] + (["--strict"] if strict else [])
            done = subprocess.run(args, capture_output=True, text=True, check=False)
            return done.returncode, done.stdout + done.stderr

    def test_cases(self):
        # cases, strict, exit status, what the output must name
        table = [
            ([PASS], True, 0, ["No test was skipped"]),
            ([PASS, SKIP_ACCEPTED], True, 0, ["cli.DecryptsWithoutProc: no user and mount"]),
            ([SKIP_77], True, 1, ["cli.no_core_dumps: core files are off", "NOT ACCEPTED"]),
            ([SKIP_77], False, 0, ["cli.no_core_dumps: core files are off", "NOT ACCEPTED"]),
            ([SKIP_NO_REASON], True, 1, ["engine.X: (no machine-cannot reason given)"]),
            ([INNER_SKIP], True, 1, ["engine.sanitized: (no machine-cannot reason given)"]),
            ([INNER_SKIP_REASON], True, 1, ["engine.sanitized: the process limit does not"]),
            ([SKIP_ACCEPTED, SKIP_77], True, 1, ["2 test(s) skipped"]),
        ]
        for cases, strict, status, expected in table:
            with self.subTest(cases=cases, strict=strict):
                got, output = self.run_check(cases, strict)
                self.assertEqual(got, status, output)
                for text in expected:
                    self.assertIn(text, output)


if __name__ == "__main__":
    unittest.main()
