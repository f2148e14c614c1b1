#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora from the project's fixtures: python3 fuzz/make-seeds.py OUTDIR.

Each target gets a folder OUTDIR/<target> of small files: the fixture records for the record readers and
the codecs, service answers built from them for the answer target, and a few typed lines for the ISBN
and record-limit targets.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "fixtures")


def records(names=("catalogue.iso", "damaged.iso", "overlapping.iso")):
    out = []
    for name in names:
        with open(os.path.join(FIXTURES, name), "rb") as f:
            out += [piece + b"\x1d" for piece in f.read().split(b"\x1d") if piece]
    return out


def answer(pieces):
    # As the service writes it: UTF-8 JSON objects whose "marcnr" holds the record without its last
    # terminators, control characters escaped.
    objects = []
    for i, piece in enumerate(pieces):
        text = piece.rstrip(b"\x1d").rstrip(b"\x1e").decode("gbk", errors="replace")
        objects.append({"id": str(i + 1), "marcnr": text + "\x1e"})
    return json.dumps(objects, ensure_ascii=False).encode("utf-8")


def marcxml(title, fields):
    # A MARC 21 record in MARCXML, as an SRU target sends one.
    head = '<record xmlns="http://www.loc.gov/MARC21/slim"><leader>00000cam a2200000 a 4500</leader>' \
           '<controlfield tag="001">1</controlfield>'
    if title:
        head += '<datafield tag="245" ind1="1" ind2="0"><subfield code="a">%s</subfield></datafield>' % title
    return (head + fields + "</record>").encode("utf-8")


def main(out):
    recs = records()
    seeds = {
        "RecordReaderFuzz": recs,
        # A finding: leader byte 24 a byte GBK does not define, once written "?" without parts and " " with them.
        "StandardRecordFuzz": recs + [b"00043nam0 2200037   450\xff001000500000\x1eabcd\x1e\x1d"],
        "MarcXmlFuzz": recs + [b"00043nam0 2200037   450\xff001000500000\x1eabcd\x1e\x1d"],
        # The overlapping record's display text is 13.6 million characters: it would slow every run.
        "RecordTextFuzz": records(("catalogue.iso", "damaged.iso")),
        "RecordCheckFuzz": records(("catalogue.iso", "damaged.iso")) + [
            "=LDR  00000nam0\\2200000\\\\\\450\\\r\n=001  1\r\n=200  1\\$a题名$f著者\r\n".encode("utf-8"),
            b"=LDR  short\r\n=24  10$a\r\n\r\n=LDR  00000nam  2200000 a 4500\r\n=245  14$aThe title /$cX.\r\n"],
        "CrosswalkFuzz": records(("catalogue.iso", "public-marc21.mrc")),
        "CodecsFuzz": recs + ["数据结构 €".encode("utf-16-le"), b"\x81\x1f\xfe\x40\x80"],
        "AnswerFuzz": [answer(recs[:1]), answer(recs[:3]), answer(recs[-6:]), b"", b"[]", b"err0", b"err1",
                       b"err2", b"ok", b"your IP"],
        "IsbnFuzz": [b"7-5360-1234-X", b"978-7-5360-1234-9", b"ISBN 7-111-07919-4", b"0-306-40615-2",
                     b" 9787111777779 ", b"\xe6\x95\xb0\xe5\xad\xa6", b"12345"],
        "IsbnListFuzz": [b"978-7-5360-1234-5\r\n7-5360-1234-X\r\n\r\n1234\n12345\n",
                         b"9787536012349 \xcd\xbc\xc2\xbc\r\n", b"\xef\xbb\xbf9787536012349\t\xe5\x9b\xbe\xe5\xbd\x95\n",
                         b"\xff\xfe" + "9787536012349\t图录\r\n".encode("utf-16-le"),
                         "7-5360-1234-X\r\n".encode("utf-16-le"), b"\x95\x32\x82\x36 9787536012349\r",
                         b"\x7fELF\x02\x01\x01\x00\x00\x00"],
        "RecordLimitFuzz": [b"10", b"007", b"2.5", b"1e2", b"-1", b"1e999", b" 3 ", b".5", b"abc"],
        "TargetListFuzz": [b"[\xe7\x94\xb2]\nhost = a.example.org\nport = 2100\ndatabase = db\nsyntax = unimarc\n"
                           b"charset = gbk\nuser = lib\ntimeout = 10\nbatch = yes\n",
                           b"; comment\n[SRU]\nhost = http://x.example.org/db\n[\nhost=b\n[ ]\nhost=c\n[a]\nhost=d\n"
                           b"[a]\nhost=e\nport=99999\npassword=x\n"],
        "SruRecordFuzz": [marcxml("Title", ""), marcxml("", ""),
                          marcxml("Long", '<datafield tag="505" ind1="0" ind2=" "><subfield code="a">' + "n" * 200 +
                                  "</subfield></datafield>"),
                          b'<collection xmlns="http://www.loc.gov/MARC21/slim">' + marcxml("In a collection", "") +
                          b"</collection>",
                          b"<html><body>not a record</body></html>"],
    }
    for target, files in seeds.items():
        folder = os.path.join(out, target)
        os.makedirs(folder, exist_ok=True)
        for i, data in enumerate(files):
            with open(os.path.join(folder, "seed-%03d" % i), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
