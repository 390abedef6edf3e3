-- Term database: terms, relations, references, values and ranges, triples, and the log of every use.
-- Readers pick values by position, so the listed columns come first and in this order.
-- Rows are only ever inserted; UUID identifies one row in each table.

CREATE TABLE Terms (
    UUID TEXT PRIMARY KEY NOT NULL,
    PREFERRED_NAME TEXT,
    WORDCLASS TEXT
);

CREATE TABLE Log (
    UUID TEXT PRIMARY KEY NOT NULL,
    DATE REAL,
    ITEM_UUID TEXT,
    USED_TABLE TEXT,
    USED_TERM TEXT,
    COMPLETE_ELEMENT TEXT,
    ACTION TEXT,
    XPATH TEXT,
    PROVISION_GUID TEXT,
    FILE TEXT
);

CREATE TABLE Relations (
    UUID TEXT PRIMARY KEY NOT NULL,
    UUID_1 TEXT,
    RELATION TEXT,
    UUID_2 TEXT
);

CREATE TABLE Ref (
    UUID TEXT PRIMARY KEY NOT NULL,
    REF_TYPE TEXT,
    INTERNAL_REF TEXT
);

CREATE TABLE Values_Ranges (
    UUID TEXT PRIMARY KEY NOT NULL,
    UNIT TEXT
);

CREATE TABLE Triples (
    UUID TEXT PRIMARY KEY NOT NULL,
    TRIPLE_XPATH TEXT,
    SUBJECT_XPATH TEXT,
    PREDICATE_XPATH TEXT,
    OBJECT_XPATH TEXT,
    TRIPLE_STRING TEXT
);

-- Look-ups compare lower-cased identifiers and names; expression indexes let those comparisons use an index.
CREATE INDEX Log_lower_UUID ON Log (lower(UUID));
-- ITEM_UUID first serves the look-ups by item; with UUID and COMPLETE_ELEMENT it also covers the term data list,
-- which then reads this index instead of the much wider table.
CREATE INDEX Log_ITEM_UUID ON Log (ITEM_UUID, UUID, COMPLETE_ELEMENT);
CREATE INDEX Log_lower_COMPLETE_ELEMENT ON Log (lower(COMPLETE_ELEMENT));
CREATE INDEX Log_lower_USED_TERM ON Log (lower(USED_TERM));
CREATE INDEX Terms_lower_UUID ON Terms (lower(UUID));
CREATE INDEX Terms_PREFERRED_NAME ON Terms (PREFERRED_NAME);
CREATE INDEX Terms_lower_PREFERRED_NAME ON Terms (lower(PREFERRED_NAME));
CREATE INDEX Relations_UUID_1 ON Relations (UUID_1);
CREATE INDEX Relations_UUID_2 ON Relations (UUID_2);
CREATE INDEX Relations_RELATION ON Relations (RELATION);
CREATE INDEX Ref_lower_UUID ON Ref (lower(UUID));
CREATE INDEX Values_Ranges_lower_UUID ON Values_Ranges (lower(UUID));
CREATE INDEX Triples_lower_UUID ON Triples (lower(UUID));
