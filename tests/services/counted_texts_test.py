#!/usr/bin/env python3
"""The English table's rule for counts, over the kinds of text it meets: an
English text for a Chinese count must read right for a count of one."""

import importlib.machinery
import importlib.util
import sys
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "update-translations"


def load_script():
    loader = importlib.machinery.SourceFileLoader("update_translations", str(SCRIPT))
    spec = importlib.util.spec_from_loader(loader.name, loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


script = load_script()

# (Chinese source, English as en.json holds it)
REFUSED = [
    # A verb or a noun after the number that only fits more than one.
    ("有 %1$@ 个是文件夹，没有加入：%2$@", "%1$@ are folders and were not added: %2$@"),
    ("有 %1$@ 条译文是手动修改过的。", "%1$@ translations were edited by hand."),
    ("有 %1$@ 处不同", "%1$@ differences"),
    # Any word at all: only the two forms say the author thought of one.
    ("已选 %1$@ 条", "%1$@ selected"),
    ("· %1$@ 个失败", "· %1$@ failed"),
    # The other count of a counted text still follows its own rule.
    ("%1$@ 条有问题，共 %2$@ 条",
     {"count": "%1$@", "one": "%1$@ of %2$@ cues has problems", "other": "%1$@ of %2$@ cues have problems"}),
    ("处理完成 · 成功 %1$@ 个，失败 %2$@ 个",
     {"count": "%1$@", "one": "%1$@ succeeded, %2$@ failed", "other": "%1$@ succeeded, %2$@ failed"}),
    # Measure words with a space or none, and a time unit written out.
    ("共%1$@张图", "%1$@ pictures in all"),
    ("最短 %1$@ 秒", "At least %1$@ seconds"),
    # A plural noun after any number, whatever the Chinese says.
    ("文件：%1$@", "%1$@ files"),
]

ACCEPTED = [
    # Counted forms for the number.
    ("有 %1$@ 个是文件夹，没有加入：%2$@",
     {"count": "%1$@", "one": "%1$@ is a folder and was not added: %2$@",
      "other": "%1$@ are folders and were not added: %2$@"}),
    ("%1$@ 条有问题，共 %2$@ 条",
     {"count": "%1$@", "one": "%1$@ cue has problems (in all: %2$@)",
      "other": "%1$@ cues have problems (in all: %2$@)"}),
    # Units read the same for one.
    ("%1$@ 秒", "%1$@ s"),
    ("%1$@ 小时 %2$@ 分 %3$@ 秒", "%1$@ h %2$@ min %3$@ s"),
    ("输出文件的画面和声音不同步（相差 %1$@ 秒）", "Out of sync (%1$@ s apart)."),
    # No word after the number.
    ("已交给队列处理：%1$@ 个", "Handed to the queue: %1$@"),
    ("开始处理（%1$@ 个）", "Start (%1$@)"),
    ("处理完成 · 成功 %1$@ 个，失败 %2$@ 个", "Done · succeeded: %1$@, failed: %2$@"),
    # A position is not a count.
    ("第 %1$@ 行格式不对", "Line %1$@ is malformed"),
    ("第%1$@条", "Subtitle %1$@ here"),
    # A number that counts nothing in Chinese.
    ("版本 %1$@ 已发布", "%1$@ released"),
]


class CountedEnglish(unittest.TestCase):
    def test_refuses_english_that_reads_wrong_for_one(self):
        for source, english in REFUSED:
            with self.subTest(source=source, english=english):
                with self.assertRaises(script.Failure):
                    script.check_counted(source, english)

    def test_accepts_forms_units_positions_and_bare_numbers(self):
        for source, english in ACCEPTED:
            with self.subTest(source=source, english=english):
                script.check_counted(source, english)


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=1).result
    sys.exit(0 if result.wasSuccessful() else 1)
