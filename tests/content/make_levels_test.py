#!/usr/bin/env python3
"""The level script: its check names a committed file that differs, and it refuses steps too high to climb."""

import io
import os
import shutil
import sys
import tempfile
import unittest
from contextlib import redirect_stderr

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import make_levels as ml  # noqa: E402

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")


class MakeLevelsTest(unittest.TestCase):
    def check(self, content):
        err = io.StringIO()
        sys.argv = ["make_levels.py", "--check", content]
        with redirect_stderr(err), self.assertRaises(SystemExit) as exit_:
            ml.main()
        return exit_.exception.code, err.getvalue()

    def test_check_names_each_file_that_differs(self):
        with tempfile.TemporaryDirectory() as tmp:
            content = os.path.join(tmp, "content")
            shutil.copytree(CONTENT, content)
            self.assertEqual(self.check(content), (0, ""))
            cases = [
                ("a generated level edited by hand", "scenes/Level_5.json", lambda t: t.replace('"Level"', '"Levels"', 1)),
                ("a level's material recoloured", "materials/levels/Level_2/Cover.json", lambda t: t.replace("#", "#0", 1)),
                ("a hand-made level's sky changed", "scenes/Level_3.json", lambda t: t.replace('"fogEnd": 110', '"fogEnd": 111')),
            ]
            for what, path, change in cases:
                with self.subTest(what):
                    full = os.path.join(content, path)
                    with open(full, encoding="utf-8") as f:
                        original = f.read()
                    with open(full, "w", encoding="utf-8") as f:
                        f.write(change(original))
                    code, err = self.check(content)
                    self.assertEqual(code, 1)
                    self.assertIn(path + " is not what scripts/make_levels.py writes", err)
                    with open(full, "w", encoding="utf-8") as f:
                        f.write(original)

    def test_steps_higher_than_a_player_climbs_are_refused(self):
        layout = dict(ml.LAYOUTS["Level_7"], stairs=[("Stage", -6, 14, 22, 34, 0.7, 2)])
        with self.assertRaisesRegex(ValueError, "Stage's steps rise 0.35 m"):
            ml.build_level("Level_7", layout)
        ml.build_level("Level_7", dict(layout, stairs=[("Stage", -6, 14, 22, 34, 0.9, 3)]))


if __name__ == "__main__":
    unittest.main()
