// The word lists per language code and the classification lists, as tabled. (Which language is active is the
// workspace's: tests/collection/test_workspace.cpp.)
#include "model/vocabularies.h"

#include <QTest>

using namespace vorlex::model;

// Registers Language as a metatype so modalities_data can hold it in a QTest column and modalities
// can QFETCH it.
Q_DECLARE_METATYPE(vorlex::model::Language)

class TestVocabularies : public QObject
{
    Q_OBJECT

private slots:
    // Maps a language code string to what its lists must look like. The last three rows expect the
    // English values for "it", an empty code and "DE", so languageFromCode matches exactly and
    // case-sensitively. Any code it does not know, including an empty one, selects English.
    void listsOfLanguageCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("firstModal");
        QTest::addColumn<int>("modalCount");
        QTest::addColumn<QStringList>("operators");
        QTest::addColumn<int>("conditionalCount");

        // German has 20 modal verbs and 11 conditionals, the same counts as the full lists in
        // fullTables, so changing a table means changing both places.
        QTest::newRow("de") << QStringLiteral("de") << QStringLiteral("muss") << 20
                            << QStringList{QStringLiteral("und"), QStringLiteral("oder"), QStringLiteral("und/oder")}
                            << 11;
        QTest::newRow("fr") << QStringLiteral("fr") << QStringLiteral("doit") << 10
                            << QStringList{QStringLiteral("et"), QStringLiteral("ou"), QStringLiteral("et/ou")} << 13;
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("shall") << 10
                            << QStringList{QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("and/or")} << 14;
        QTest::newRow("it falls back to English")
            << QStringLiteral("it") << QStringLiteral("shall") << 10
            << QStringList{QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("and/or")} << 14;
        QTest::newRow("empty falls back to English")
            << QString() << QStringLiteral("shall") << 10
            << QStringList{QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("and/or")} << 14;
        QTest::newRow("upper case is not German")
            << QStringLiteral("DE") << QStringLiteral("shall") << 10
            << QStringList{QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("and/or")} << 14;
    }
    // Only the first modal verb is checked by value here; the full lists in order are in
    // fullTables.
    void listsOfLanguageCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, firstModal);
        QFETCH(int, modalCount);
        QFETCH(QStringList, operators);
        QFETCH(int, conditionalCount);
        const Language language = languageFromCode(code);
        QCOMPARE(modalVerbs(language).first(), firstModal);
        QCOMPARE(modalVerbs(language).size(), modalCount);
        // bindingness has exactly one row per modal verb, so its size is held to the same count as
        // modalVerbs.
        QCOMPARE(bindingness(language).size(), modalCount);
        // QStringList comparison is ordered, so the operators must come as conjunction,
        // disjunction, then the combined form.
        QCOMPARE(logicalOperators(language), operators);
        QCOMPARE(conditionals(language).size(), conditionalCount);
    }

    // Each row names a verb exactly as it appears in one language's table and the modality it must
    // map to. Negated and multi-word forms are separate entries, and several German forms share
    // one modality. The last three rows check the lookup rules: an entry missing from the English
    // table ("must"), the wrong case ("Shall"), and a verb from another language's table ("doit")
    // all find nothing.
    void modalities_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("modality"); // null: not in the table

        QTest::newRow("en shall") << Language::English << QStringLiteral("shall") << QStringLiteral("requirement");
        QTest::newRow("en should not") << Language::English << QStringLiteral("should not")
                                       << QStringLiteral("recommendation");
        QTest::newRow("en need not") << Language::English << QStringLiteral("need not") << QStringLiteral("permission");
        QTest::newRow("en do not need") << Language::English << QStringLiteral("do not need")
                                        << QStringLiteral("permission");
        QTest::newRow("en cannot") << Language::English << QStringLiteral("cannot") << QStringLiteral("possibility");
        QTest::newRow("fr ne doivent pas")
            << Language::French << QStringLiteral("ne doivent pas") << QStringLiteral("requirement");
        // The French table holds bracketed placeholders as entries, and the brackets are part of
        // the key.
        QTest::newRow("fr bracketed") << Language::French << QStringLiteral("<negative recommendation>")
                                      << QStringLiteral("recommendation");
        QTest::newRow("fr ne peuvent") << Language::French << QStringLiteral("ne peuvent")
                                       << QStringLiteral("possibility");
        QTest::newRow("de ist") << Language::German << QStringLiteral("ist") << QStringLiteral("requirement");
        QTest::newRow("de sind") << Language::German << QStringLiteral("sind") << QStringLiteral("requirement");
        // The u prefix makes a UTF-16 literal, so the umlaut reaches QString without relying on
        // the source encoding.
        QTest::newRow("de dürfen keine") << Language::German << QStringLiteral(u"dürfen keine")
                                         << QStringLiteral("requirement");
        QTest::newRow("de darf") << Language::German << QStringLiteral("darf") << QStringLiteral("permission");
        QTest::newRow("de sollten nicht")
            << Language::German << QStringLiteral("sollten nicht") << QStringLiteral("recommendation");
        QTest::newRow("de können nicht") << Language::German << QStringLiteral(u"können nicht")
                                         << QStringLiteral("possibility");
        QTest::newRow("typed verb") << Language::English << QStringLiteral("must") << QString();
        QTest::newRow("case matters") << Language::English << QStringLiteral("Shall") << QString();
        QTest::newRow("other language's verb") << Language::English << QStringLiteral("doit") << QString();
    }
    // has_value must agree with whether the expected modality is null. A row expecting an empty
    // but non-null QString would therefore require a hit.
    void modalities()
    {
        QFETCH(Language, language);
        QFETCH(QString, verb);
        QFETCH(QString, modality);
        // nullopt means the verb is not in that language's table; there is no search across
        // languages.
        const std::optional<QString> found = modalityOf(verb, language);
        QCOMPARE(found.has_value(), !modality.isNull());
        if (found)
            QCOMPARE(*found, modality);
    }

    // Pins every list entry by entry and in order, since QStringList equality is ordered. The
    // French conditionals hold "si" first and eighth, and both count toward the 13 that
    // listsOfLanguageCode expects.
    void fullTables()
    {
        QCOMPARE(modalVerbs(Language::English),
                 (QStringList{QStringLiteral("shall"), QStringLiteral("shall not"), QStringLiteral("should"),
                              QStringLiteral("should not"), QStringLiteral("may"), QStringLiteral("may not"),
                              QStringLiteral("need not"), QStringLiteral("do not need"), QStringLiteral("can"),
                              QStringLiteral("cannot")}));
        QCOMPARE(modalVerbs(Language::French),
                 (QStringList{QStringLiteral("doit"), QStringLiteral("doivent"), QStringLiteral("ne doit pas"),
                              QStringLiteral("ne doivent pas"), QStringLiteral("<recommandation>"),
                              QStringLiteral("<negative recommendation>"), QStringLiteral("peut"),
                              QStringLiteral("peuvent"), QStringLiteral("ne peut pas"), QStringLiteral("ne peuvent")}));
        // The German list runs muss and müssen, ist and sind, the negated forms, then darf, sollte
        // and kann with their plural and negated forms: 20 entries.
        QCOMPARE(modalVerbs(Language::German),
                 (QStringList{
                     QStringLiteral("muss"),          QStringLiteral(u"müssen"),      QStringLiteral("ist"),
                     QStringLiteral("sind"),          QStringLiteral("darf nicht"),   QStringLiteral("darf kein"),
                     QStringLiteral("darf keine"),    QStringLiteral(u"dürfen kein"), QStringLiteral(u"dürfen keine"),
                     QStringLiteral(u"dürfen nicht"), QStringLiteral("darf"),         QStringLiteral(u"dürfen"),
                     QStringLiteral("sollte"),        QStringLiteral("sollten"),      QStringLiteral("sollte nicht"),
                     QStringLiteral("sollten nicht"), QStringLiteral("kann"),         QStringLiteral(u"können"),
                     QStringLiteral("kann nicht"),    QStringLiteral(u"können nicht")}));
        QCOMPARE(conditionals(Language::English),
                 (QStringList{QStringLiteral("if"), QStringLiteral("when"), QStringLiteral("for"),
                              QStringLiteral("as soon as"), QStringLiteral("once"), QStringLiteral("where"),
                              QStringLiteral("after"), QStringLiteral("before"), QStringLiteral("whether"),
                              QStringLiteral("without"), QStringLiteral("during"), QStringLiteral("within"),
                              QStringLiteral("at the time of"), QStringLiteral("unless")}));
        QCOMPARE(conditionals(Language::French),
                 (QStringList{QStringLiteral("si"), QStringLiteral("lorsque"), QStringLiteral("jusque"),
                              QStringLiteral("tant que"), QStringLiteral(u"le cas échéant"), QStringLiteral(u"après"),
                              QStringLiteral("avant"), QStringLiteral("si"), QStringLiteral("sans"),
                              QStringLiteral("pendant"), QStringLiteral("dans"), QStringLiteral("au moment de"),
                              QStringLiteral("sauf si")}));
        QCOMPARE(conditionals(Language::German),
                 (QStringList{QStringLiteral("wenn"), QStringLiteral("bei"), QStringLiteral("sobald"),
                              QStringLiteral("wo"), QStringLiteral("nachdem"), QStringLiteral("bevor"),
                              QStringLiteral("ob"), QStringLiteral("ohne"), QStringLiteral(u"während"),
                              QStringLiteral("innerhalb"), QStringLiteral("sofern nicht")}));
        // Every modality is a key of the modality classification.
        const QStringList modalityKeys = classificationKeys(provision_modality());
        // The failure message is the modal verb, so a failing run names the bindingness row whose
        // modality is not a key.
        for (Language l : {Language::English, Language::French, Language::German})
            for (const ModalVerbEntry &row : bindingness(l))
                QVERIFY2(modalityKeys.contains(row.modality), qPrintable(row.modalVerb));
    }

    // Gives each classification element's labels and keys in position order. Keys may differ from
    // labels ("Formula (MathML)" has key "mml", "future proof" has "futureproof"). For modality
    // they are identical, and that is the set fullTables checks bindingness against.
    void classificationLists_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("keys");

        QTest::newRow("class") << QStringLiteral("class")
                               << QStringList{QStringLiteral("declarative provision"),
                                              QStringLiteral("governing provision")}
                               << QStringList{QStringLiteral("declarative"), QStringLiteral("governing")};
        QTest::newRow("modality") << QStringLiteral("modality")
                                  << QStringList{QStringLiteral("requirement"), QStringLiteral("recommendation"),
                                                 QStringLiteral("permission"), QStringLiteral("possibility"),
                                                 QStringLiteral("capability")}
                                  << QStringList{QStringLiteral("requirement"), QStringLiteral("recommendation"),
                                                 QStringLiteral("permission"), QStringLiteral("possibility"),
                                                 QStringLiteral("capability")};
        QTest::newRow("contenttype") << QStringLiteral("contenttype")
                                     << QStringList{QStringLiteral("natural language"),
                                                    QStringLiteral("SMART structured"),
                                                    QStringLiteral("RDF triple structured"),
                                                    QStringLiteral("Formula (MathML)"), QStringLiteral("Table (HTML)")}
                                     << QStringList{QStringLiteral("language"), QStringLiteral("smart"),
                                                    QStringLiteral("rdf"), QStringLiteral("mml"),
                                                    QStringLiteral("table")};
        QTest::newRow("type")
            << QStringLiteral("type")
            << QStringList{QStringLiteral("integral aspect (system)"), QStringLiteral("constraint (system)"),
                           QStringLiteral("interface (system)"),       QStringLiteral("functional"),
                           QStringLiteral("activity (process)"),       QStringLiteral("verification (process)")}
            << QStringList{QStringLiteral("integral"),   QStringLiteral("constraint"), QStringLiteral("interface"),
                           QStringLiteral("functional"), QStringLiteral("activity"),   QStringLiteral("verification")};
        // Labels and keys are compared letter for letter, so any respelling of a table entry fails
        // this row.
        QTest::newRow("function") << QStringLiteral("function")
                                  << QStringList{QStringLiteral("availability"),     QStringLiteral("communication"),
                                                 QStringLiteral("future proof"),     QStringLiteral("health"),
                                                 QStringLiteral("interoperability"), QStringLiteral("mainatinability"),
                                                 QStringLiteral("quality"),          QStringLiteral("relation"),
                                                 QStringLiteral("reliability"),      QStringLiteral("safety"),
                                                 QStringLiteral("sustainablility")}
                                  << QStringList{QStringLiteral("availability"),     QStringLiteral("communication"),
                                                 QStringLiteral("futureproof"),      QStringLiteral("health"),
                                                 QStringLiteral("interoperability"), QStringLiteral("mainatinability"),
                                                 QStringLiteral("quality"),          QStringLiteral("relation"),
                                                 QStringLiteral("reliability"),      QStringLiteral("safety"),
                                                 QStringLiteral("sustainablility")};
    }
    // Checks one element's list entry by entry: label, key, and a position equal to the index, so
    // positions start at 0 and have no gaps. It also checks that classificationKeys returns the
    // keys in list order and that the element is among the published names.
    void classificationLists()
    {
        QFETCH(QString, element);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, keys);
        const QList<ClassificationEntry> *list = classificationList(element);
        // classificationList returns null for an unknown name, and QVERIFY leaves the slot on
        // failure, so the dereferences below never see null.
        QVERIFY(list);
        QCOMPARE(list->size(), labels.size());
        for (int i = 0; i < list->size(); ++i) {
            QCOMPARE(list->at(i).label, labels.at(i));
            QCOMPARE(list->at(i).key, keys.at(i));
            QCOMPARE(list->at(i).position, i);
        }
        QCOMPARE(classificationKeys(*list), keys);
        QVERIFY(classificationElementNames().contains(element));
    }

    // Lookup by name is exact: an unrelated name and "Class" with a capital both give null. The
    // five names come in a fixed order.
    void otherNamesHaveNoList()
    {
        QVERIFY(!classificationList(QStringLiteral("originalElement")));
        QVERIFY(!classificationList(QStringLiteral("Class")));
        QCOMPARE(classificationElementNames(),
                 (QStringList{QStringLiteral("class"), QStringLiteral("modality"), QStringLiteral("contenttype"),
                              QStringLiteral("type"), QStringLiteral("function")}));
        // Concatenated, the design keys and then the activity keys must equal the type keys. So
        // the design keys are a leading run of the type list, the activity keys the rest, and
        // neither has anything extra.
        QCOMPARE(designTypeKeys() + activityTypeKeys(), classificationKeys(provision_types()));
    }
};

// main builds only a QCoreApplication and runs every private slot. The .moc include after it is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestVocabularies)
#include "test_vocabularies.moc"
