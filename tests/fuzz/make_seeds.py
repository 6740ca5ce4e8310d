#!/usr/bin/env python3
"""Writes the seed corpora (corpus/<target>/) from the fixtures the tests use: frequency files of
the reader and writer tests, service databases as the database tests build them, configurations
of the configuration tests, and the radios' replies of the driver tests (one seed set for each
protocol row that speaks over the program's port). Run it again after changing a fixture here;
every file it writes is also run as a test of the normal build."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# --- frequency files ---
put("frequency_file", "writer_lines.frq",
    "*** updated on 3/14/98 9:05:03a \r\n"
    "012 0146.52000 FM  00003 00120 S05 TSTAMP 00000000 PL    0.0  0.0  0.0  RESUME  VALID  ANTEN  DELAY Police dispatch\r\n"
    "005 0000.00000 FM  00000 00000 S00 TSTAMP 00000000 PL    0.0  0.0  0.0  NORESUME  NOTVALID  NOANTEN  NODELAY \r\n"
    "@   007 010 025 SCAN Fire\r\n"
    "#   003  0144.00000  0148.00000  0000.01250 FM   SEARCH 2 m band\r\n")
put("frequency_file", "headless_in.frq",
    "* my scanner list\r\n12 146.52 FM 3 120 \r\nNOSUCHCOMMAND 1\r\n14 2000000 FM 0 0 \r\n"
    "@ 7 10 25 SCAN Fire\r\n# 3 144 148 0.0125 FM SEARCH 2 m band\r\n")
put("frequency_file", "reader_edges.frq",
    "   * note\r\n5 146.52 FM 0 0\r\n5 146.52 FM 0 0 VALID\r\n6 146.52 FM 0 0 DELAY\r\n7 -146.52 FM 0 0 \r\n"
    "8 10000 FM 0 0 \r\n9 146.52 9 0 0 \r\n10 146.52 XYZ 0 0 S99 \r\n11 1 FM 0 0 S-3 TSTAMP 86400 \r\n"
    "12 1 FM 0 0 TSTAMP 12x \r\n#   003  0144.00000  12000  0000.01250 FM   SEARCH 2 m band\r\n"
    "@7 10 25 scan Fire\r\n@ 7 10 25 SCAN\r\n@ 7 10 25\r\n13 1 FM 40000 99999 \r\n")
put("frequency_file", "commands.frq",
    "bank on\r\nPRIORITY 12\r\nPRIORITY ON\r\nRESUME 30\r\nRESUME OFF\r\nDELAY 9999.4\r\nDELAY 9999.6\r\n"
    "PDELAY 20\r\nCHANNEL 999\r\nCHANNEL 1000\r\nF 21474.83647\r\nF 21474.83648\r\nM AM\r\nMEMORY\r\nVFO\r\n"
    "CLEAR COUNTS\r\nCLEAR SERVICE\r\nCLEAR SIGNAL\r\nCLEAR TIME\r\nSORT\r\nSEARCH\r\nLOAD\r\nHALT\r\nSCAN\r\n")
put("frequency_file", "chains.frq",
    "1 146.52 FM 0 0 VALID \r\nCHAIN chained.frq\r\nCHAIN SELF.FRQ\r\nCHAIN loop1.frq\r\nCHAIN /dev/zero\r\n"
    "CHAIN missing.frq\r\nDBNAME nothing.dbf\r\nCLEAR\r\n2 147 AM 0 0 \r\n")
put("frequency_file", "cr_only.frq", "1 1 FM 0 0 \r2 2 FM 0 0 \r\r3 3 FM 0 0 \r")
put("frequency_file", "blank_middle.frq", "1 1 FM 0 0 \r\n\r\n2 2 FM 0 0 \r\nSCAN\r\n")


# --- service databases (dBase III) ---
def dbf(fields, records, version=3, count=None, header=None, reclen=None, terminator=True):
    rec_len = 1 + sum(length for _, length in fields)
    hdr_len = 32 + 32 * len(fields) + (1 if terminator else 0)
    out = bytes([version]) + b"\x62\x01\x01"
    out += struct.pack("<ihh", len(records) if count is None else count,
                       hdr_len if header is None else header, rec_len if reclen is None else reclen)
    out += b"\0" * 20
    for name, length in fields:
        out += name.encode().ljust(11, b"\0")[:11] + b"C" + b"\0" * 4 + bytes([length, 0]) + b"\0" * 14
    if terminator:
        out += b"\r"
    for rec in records:
        out += b" " + b"".join(text.encode("latin-1").ljust(length, b" ")[:length]
                               for text, (_, length) in zip(rec, fields))
    return out + b"\x1a"


standard_fields = [("CALL", 6), ("FREQUENCY", 10), ("DESCRIPTIO", 20)]
standard = [("W1AW", "  146.5200", " Calling channel  "), ("X", "ABC", "letters"),
            ("Y", "146.52", "second"), ("Z", "121.5", "Air")]
put("dbase", "standard.dbf", dbf(standard_fields, standard))
put("dbase", "memo_version.dbf", dbf(standard_fields, standard, version=131))
put("dbase", "freq_too_short_name.dbf", dbf([("FREQ", 10), ("DESCRIPT", 20)], [("146.52", "x")]))
put("dbase", "no_records.dbf", dbf(standard_fields, []))
put("dbase", "truncated.dbf", dbf(standard_fields, standard)[:-30])
put("dbase", "huge_count.dbf", dbf(standard_fields, standard, count=0x7FFFFFFF))
put("dbase", "lying_header.dbf", dbf(standard_fields, standard, header=-5, reclen=3))
put("dbase", "no_terminator.dbf", dbf(standard_fields, standard, terminator=False))

# --- configurations ---
put("configuration", "profile_sample.ini",
    "Orphan=1\n; Sorvanta settings\n[Radio0]\nNAME=  My Radio   \nBAUD=3\nEmpty=\nGarbage=abc\nNeg=-5\n"
    "  Spaced  =  42  \nQuoted=\"17\"\nHuge=99999999999\nDec=12.9\nNoEquals\nLong=0123456789ABCDEFGHIJKLMN\n"
    "\n[ globals ]\nUSESTD=1\n[Other\nKey=5\n[radio0]\nSecond=22\n")
put("configuration", "written.ini",
    "[Radio0]\r\nNAME=IC-R7000           \r\nBAUD=4\r\nBITS=8\r\nSTOP=1\r\nPORT=1\r\nFLOW=0\r\nDETECT=2\r\n"
    "PROTOCOL=1\r\nADDR=8\r\nMAXCHAN=99\r\nMINCHAN=0\r\nMAXFREQ=130000000\r\nMINFREQ=2500000\r\nTIMEOUT=50\r\n"
    "[GLOBALS]\r\nUSESTD=0\r\nMEMSYNC=0\r\nPRIORITY=1\r\nUSEBANKS=0\r\nSIGRSM=1\r\nLOGGING=1\r\nMEMORY=255\r\n"
    "RSMTIME=5000\r\nDLYTIME=2\r\nPRIORTIME=10\r\nSPEED=0\r\nRADIOSEL=8\r\nDBFILE=Sorvanta.dbf\r\n"
    "STARTFRQ=1300.5\r\nRESOLVE=13\r\n")
put("configuration", "quotes_and_blanks.ini",
    "\xef\xbb\xbf[ Radio1 ]\nNAME=\"\"\"three\"\"\"\n NAME = second\nDBFILE='x.dbf'\n[GLOBALS]\nDBFILE= \" padded \" \n")

# --- radio replies, one seed set a protocol row (corpus/radio/<name>/): the protocol's number,
# then the replies ---
PROTOCOL_NUMBERS = {"icom": 1, "kenwood": 2, "aor3000": 3, "aor8000": 4, "opto": 5}


def put_radio(protocol, name, replies):
    put(os.path.join("radio", protocol), name, bytes([PROTOCOL_NUMBERS[protocol]]) + replies)


# CI-V: a length byte, then the bytes that answer one frame.
def frames(*replies):
    out = b""
    for hex_text in replies:
        data = bytes.fromhex(hex_text)
        out += bytes([len(data)]) + data
    return out


ok = "FEFE0008FBFD"
put_radio("icom", "accepted.bin", frames(ok, ok, ok, ok, ok, ok, ok, ok))
put_radio("opto", "echo_then_reply.bin", frames("FEFE0800050089674501FD" + "FEFE0008FBFD", ok))
put_radio("icom", "frequency_and_mode.bin", frames(ok, ok, "FEFE0008030089674501FD", "FEFE00080405FD",
                                                  "FEFE0008040502FD", "FEFE0008040500FD"))
put_radio("opto", "rejected_and_bad_mode.bin", frames("FEFE0008FAFD", "FEFE00080407FD", "FEFE00080000FD"))
put_radio("opto", "stray_and_foreign.bin", frames("0102FEFE1234FBFD" + ok, "FEFE00081501" + "01FD", ""))
put_radio("icom", "long_frame.bin", frames("FEFE0008" + "03" * 30 + "FD"))

# --- text-protocol replies: a length byte, then the text that answers one write ---
def texts(*replies):
    out = b""
    for text in replies:
        data = text.encode("latin-1")
        out += bytes([len(data)]) + data
    return out


# Kenwood: settings are answered by silence; the answers of the driver tests.
put_radio("kenwood", "answers.bin", texts("", "", "", "SM0030;", "IF00146520000                40000000;",
                                          "MR000600146520000400000;", "", "", "", "", "MW;", "", ""))
put_radio("kenwood", "odd_answers.bin", texts("?;", "E;", "O;", "SMxyz;", "SM0300;", "IF0014652",
                                              "SM0040;IF00146520000                50000000;", "MR0999;", "E;", "?;"))
put_radio("kenwood", "split_reply.bin", texts("", "", "", "SM0015;", "IF0014652", "0000                4000",
                                              "0000;", "IF00146520000                50000000;"))
# AOR3000: every answer ends with ">".
put_radio("aor3000", "answers.bin", texts(">", "A>", "J 0 X  Z 050  Y 14567890  P>", ">",
                                          "#07 J 0 X  Z 050  Y 14652000  P>", ">", ">", ">", ">", "I>",
                                          "J 0 XW Z 050  Y 00050000  S>"))
put_radio("aor3000", "odd_answers.bin", texts("%>", "L>", "J 0 X  Z 050  Y 14567890>", "J 0 X  Z 050>",
                                              "#07 J 0 X  Z 050  Y 14567890  R>", "J 0 X  Z 050  Y 14567890  a>",
                                              "J 0 X  Z 050  Y 146", "52000  P>tail", "M>", "C>", "@>"))
# AOR8000: blank-separated fields ended by CR LF.
put_radio("aor8000", "answers.bin", texts("", "LM1E \r\n", "VA0145678909 ST000050 AU0 MD3 AT1 \r\n",
                                          "MXA03 MP0 RF0146520000 ST000050 MD0 AT0 TM        \r\n", "", "", "",
                                          "LM00 \r\n", "--- \r\n"))
put_radio("aor8000", "odd_answers.bin", texts("LM7F \r\n", "LMFF \r\n", "\r\nVA0145678900 ST000050 AU0 MD2 \r\nAT0 \r\n",
                                              "--- \r\n", "MXa03 MP0 RF0146520000 ST000050 MD9 AT0 TM        \r\n",
                                              "VA01465", "LM80 \r\n", "VAxyz MDq AT \r\n"))
# rigctl: what clients send the network port; a 0x00 byte ends a read.
put("rigctl", "several_a_line", "+f +m +v\nf m v\n;f |m ,v\nl ? f\n")
put("rigctl", "sets_a_line", "F 146520000 f M AM 0 +m\nV VFOB\nF\n146000000\n")
put("rigctl", "byte_forms", "\x8b\n+\x8b \x88 \xf0\n\xf3 VFOA\n\x8f\n\xa3\n\x98 x\n")
put("rigctl", "password", "\\password Zq8-secret\nf\nF 145000000 +f\n")
put("rigctl", "wrong_passwords", "\\password a\n\\password b\n\\password c\nf\n")
put("rigctl", "split_read", "F 1450\x0000000\nf\n+\\get_\x00freq\nq f\n")
put("rigctl", "long_line", "f " * 600 + "\n" + "x" * 1100)
print("seeds written under", os.path.join(HERE, "corpus"), file=sys.stderr)
