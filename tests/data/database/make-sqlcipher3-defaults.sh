#!/bin/sh
# Remakes sqlcipher3-defaults.db: an address database as the program writes it, made by the
# sqlcipher command-line tool of Debian 12 (SQLCipher 3.4.1) with that version's default settings,
# under the build's default key.
set -eu
cd "$(dirname "$0")"
rm -f sqlcipher3-defaults.db
sqlcipher sqlcipher3-defaults.db <<'SQL'
PRAGMA key = '482915';
create table Email1 (ID Integer NOT NULL PRIMARY KEY, EAddress Text, FullName Text, AddName Text, x1 Text, x2 Text, x3 Text);
create table Email2 (ID Integer NOT NULL PRIMARY KEY, EAddress Text);
create table Unknown1 (ID Integer NOT NULL PRIMARY KEY, x1 Text, x2 Text, x3 Text, x4 Text, x5 Text, theDate Date, theTime Timestamp);
create table Unknown2 (ID Integer NOT NULL PRIMARY KEY, x1 Text, x2 Text, x3 Text, x4 Text, x5 Text, theDate Date, theTime Timestamp);
INSERT INTO Email1 (EAddress, FullName, AddName) VALUES ('ann@example.com', 'Ann Example', 'Ann Example <ann@example.com>');
INSERT INTO Email1 (EAddress, FullName, AddName) VALUES ('bob@example.org', 'Bob', 'Bob <bob@example.org>');
INSERT INTO Email2 (EAddress) VALUES ('carol@example.com');
INSERT INTO Email2 (EAddress) VALUES ('dave@example.net');
INSERT INTO Email2 (EAddress) VALUES ('erin@example.org');
SQL
