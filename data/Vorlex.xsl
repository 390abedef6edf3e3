<?xml version="1.0" encoding="UTF-8"?>
<!--
  Vorlex: a provision collection file as a printable XHTML page.
  One section per provision: number, reference, classification, the sentence, the captured structure
  (conditions, main subjects, modal verb, action performances, with properties and nested triples) and the
  source it was taken from. Hidden provisions are listed where they stand, greyed and marked "Hidden".
  The program supplies vx:sentence (the reordered sentence of a container) and vx:words (a term's text
  without reordering marks); other XSLT processors fall back to the stored texts.
-->
<xsl:stylesheet version="1.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns="http://www.w3.org/1999/xhtml"
                xmlns:vx="urn:vorlex:xslt-functions"
                exclude-result-prefixes="vx">

  <xsl:output method="xml" encoding="UTF-8" indent="yes" omit-xml-declaration="no"/>

  <xsl:variable name="containers"
                select="/*/*[self::provisionContainer or self::savedProvision or self::deletedProvision]"/>

  <xsl:template match="/">
    <html xml:lang="en" lang="en">
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title>Provisions</title>
        <style type="text/css">
          body { font-family: "Segoe UI", Tahoma, Arial, sans-serif; font-size: 10pt; color: #222; margin: 2em; }
          h1 { font-size: 16pt; margin-bottom: 0.2em; }
          p.summary { color: #555; margin-top: 0; }
          section.provision { border-top: 2px solid #444; padding: 0.6em 0 1em 0; page-break-inside: avoid; }
          section.hidden { color: #888; border-top-style: dashed; }
          h2 { font-size: 12pt; margin: 0.2em 0 0.4em 0; }
          h2 .badge { font-size: 9pt; font-weight: normal; border: 1px solid #888; padding: 0 0.4em; margin-left: 0.6em; }
          h3 { font-size: 10pt; margin: 0.8em 0 0.2em 0; color: #444; }
          table.meta { border-collapse: collapse; }
          table.meta th { text-align: left; font-weight: normal; color: #666; padding: 0 1em 0 0; vertical-align: top; }
          table.meta td { padding: 0; }
          p.sentence { font-size: 11pt; margin: 0.3em 0; }
          .group { margin: 0.2em 0 0.2em 0; }
          .group-name { font-weight: bold; }
          ol.members { margin: 0.1em 0 0.3em 0; padding-left: 1.6em; }
          .connective { font-style: italic; color: #555; }
          table.triple { border-collapse: collapse; margin: 0.1em 0; }
          table.triple th { text-align: left; font-weight: normal; color: #666; padding: 0 0.8em 0 0; vertical-align: top; width: 6em; }
          table.triple td { padding: 0; vertical-align: top; }
          table.triple table.triple { border-left: 2px solid #bbb; padding-left: 0.4em; }
          .term { font-weight: bold; }
          .particle { color: #555; }
          .properties { color: #555; }
          .modal { font-weight: bold; color: #8b2500; }
          .source { color: #333; }
          table.source-table { border-collapse: collapse; margin: 0.3em 0; }
          table.source-table td, table.source-table th { border: 1px solid #999; padding: 0.1em 0.4em; }
          @media print { body { margin: 0; } section.provision { page-break-inside: avoid; } }
        </style>
      </head>
      <body>
        <h1>Provisions</h1>
        <p class="summary">
          <xsl:value-of select="count($containers[not(self::deletedProvision)])"/>
          <xsl:text> provision(s)</xsl:text>
          <xsl:if test="$containers[self::deletedProvision]">
            <xsl:text>, </xsl:text>
            <xsl:value-of select="count($containers[self::deletedProvision])"/>
            <xsl:text> hidden</xsl:text>
          </xsl:if>
        </p>
        <xsl:if test="not(/provisionCollection or /savedProvisions)">
          <p>This file is not a provision collection.</p>
        </xsl:if>
        <xsl:apply-templates select="$containers"/>
      </body>
    </html>
  </xsl:template>

  <!-- One provision. -->
  <xsl:template match="provisionContainer|savedProvision|deletedProvision">
    <xsl:variable name="meta" select="metadata"/>
    <xsl:variable name="number"
                  select="count(preceding-sibling::provisionContainer | preceding-sibling::savedProvision) + 1"/>
    <section>
      <xsl:attribute name="class">
        <xsl:text>provision</xsl:text>
        <xsl:if test="self::deletedProvision"> hidden</xsl:if>
      </xsl:attribute>
      <h2>
        <xsl:choose>
          <xsl:when test="self::deletedProvision">
            <xsl:text>Hidden provision </xsl:text>
            <span class="badge">Hidden</span>
          </xsl:when>
          <xsl:otherwise>
            <xsl:attribute name="id">provision-<xsl:value-of select="$number"/></xsl:attribute>
            <xsl:text>Provision </xsl:text>
            <xsl:value-of select="$number"/>
          </xsl:otherwise>
        </xsl:choose>
      </h2>
      <table class="meta">
        <tr>
          <th>Reference</th>
          <td><xsl:call-template name="reference"/></td>
        </tr>
        <tr>
          <th>Modality</th>
          <td><xsl:call-template name="modality"/></td>
        </tr>
        <xsl:call-template name="keys-row">
          <xsl:with-param name="label">Class</xsl:with-param>
          <xsl:with-param name="element" select="$meta/class"/>
        </xsl:call-template>
        <xsl:call-template name="keys-row">
          <xsl:with-param name="label">Content type</xsl:with-param>
          <xsl:with-param name="element" select="$meta/contenttype"/>
        </xsl:call-template>
        <xsl:call-template name="keys-row">
          <xsl:with-param name="label">Type</xsl:with-param>
          <xsl:with-param name="element" select="$meta/type"/>
        </xsl:call-template>
        <xsl:call-template name="keys-row">
          <xsl:with-param name="label">Function</xsl:with-param>
          <xsl:with-param name="element" select="$meta/function"/>
        </xsl:call-template>
        <xsl:if test="normalize-space($meta/@language) != ''">
          <tr>
            <th>Language</th>
            <td><xsl:value-of select="$meta/@language"/></td>
          </tr>
        </xsl:if>
        <xsl:if test="normalize-space($meta/@lastChangeDate) != ''">
          <tr>
            <th>Last change</th>
            <td><xsl:value-of select="translate($meta/@lastChangeDate, 'T', ' ')"/></td>
          </tr>
        </xsl:if>
      </table>

      <xsl:if test="function-available('vx:sentence')">
        <xsl:variable name="sentence" select="vx:sentence(.)"/>
        <xsl:if test="normalize-space($sentence) != ''">
          <h3>Sentence</h3>
          <p class="sentence"><xsl:value-of select="$sentence"/></p>
        </xsl:if>
      </xsl:if>

      <xsl:if test="normalize-space(provision) != ''">
        <h3>Structure</h3>
        <xsl:apply-templates select="provision" mode="structure"/>
      </xsl:if>

      <xsl:call-template name="source">
        <xsl:with-param name="meta" select="$meta"/>
      </xsl:call-template>
    </section>
  </xsl:template>

  <!-- Document, section, paragraph and sentence, from the metadata or the older container attributes. -->
  <xsl:template name="reference">
    <xsl:variable name="m" select="metadata"/>
    <xsl:variable name="doc" select="normalize-space(concat($m/@doc, @doc))"/>
    <xsl:variable name="chapter" select="normalize-space(concat($m/@chapter, @chapter))"/>
    <xsl:variable name="paragraph" select="normalize-space(concat($m/@paragraph, @paragraph))"/>
    <xsl:variable name="sentence" select="normalize-space(concat($m/@sentence, @sentence))"/>
    <xsl:value-of select="$doc"/>
    <xsl:if test="$chapter != ''">
      <xsl:if test="$doc != ''">, </xsl:if>
      <xsl:text>section </xsl:text><xsl:value-of select="$chapter"/>
    </xsl:if>
    <xsl:if test="$paragraph != ''">
      <xsl:if test="concat($doc, $chapter) != ''">, </xsl:if>
      <xsl:text>p. </xsl:text><xsl:value-of select="$paragraph"/>
    </xsl:if>
    <xsl:if test="$sentence != ''">
      <xsl:if test="concat($doc, $chapter, $paragraph) != ''">, </xsl:if>
      <xsl:text>sentence </xsl:text><xsl:value-of select="$sentence"/>
    </xsl:if>
    <xsl:if test="concat($doc, $chapter, $paragraph, $sentence) = ''">–</xsl:if>
  </xsl:template>

  <!-- The modality checked in the classification, else the modal verb, else a statement. -->
  <xsl:template name="modality">
    <xsl:variable name="checked" select="metadata/modality/@*[. = '1']"/>
    <xsl:variable name="verb" select="provision/actionPerformances/modalverb"/>
    <xsl:choose>
      <xsl:when test="$checked">
        <xsl:for-each select="$checked">
          <span class="modal"><xsl:value-of select="local-name()"/></span>
          <xsl:if test="position() != last()">, </xsl:if>
        </xsl:for-each>
      </xsl:when>
      <xsl:when test="normalize-space($verb) != ''">
        <xsl:text>modal verb “</xsl:text>
        <xsl:call-template name="words"><xsl:with-param name="node" select="$verb"/></xsl:call-template>
        <xsl:text>”</xsl:text>
      </xsl:when>
      <xsl:otherwise>definition / statement</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="keys-row">
    <xsl:param name="label"/>
    <xsl:param name="element"/>
    <xsl:if test="$element/@*[. = '1']">
      <tr>
        <th><xsl:value-of select="$label"/></th>
        <td>
          <xsl:for-each select="$element/@*[. = '1']">
            <xsl:value-of select="local-name()"/>
            <xsl:if test="position() != last()">, </xsl:if>
          </xsl:for-each>
        </td>
      </tr>
    </xsl:if>
  </xsl:template>

  <!-- Structure of a provision: the four parts in reading order, empty members left out. -->
  <xsl:template match="provision" mode="structure">
    <xsl:apply-templates select="conditions" mode="group">
      <xsl:with-param name="title">Conditions</xsl:with-param>
    </xsl:apply-templates>
    <xsl:apply-templates select="systems" mode="group">
      <xsl:with-param name="title">Main subjects</xsl:with-param>
    </xsl:apply-templates>
    <xsl:if test="normalize-space(actionPerformances/modalverb) != ''">
      <div class="group">
        <span class="group-name">Modal verb: </span>
        <span class="modal">
          <xsl:call-template name="words">
            <xsl:with-param name="node" select="actionPerformances/modalverb"/>
          </xsl:call-template>
        </span>
      </div>
    </xsl:if>
    <xsl:apply-templates select="actionPerformances" mode="group">
      <xsl:with-param name="title">Action performances</xsl:with-param>
    </xsl:apply-templates>
  </xsl:template>

  <!-- A group of members joined by connectives (conditions, systems, action performances). -->
  <xsl:template match="*" mode="group">
    <xsl:param name="title"/>
    <xsl:variable name="members"
                  select="*[(self::condition or self::system or self::actionPerformance) and normalize-space(.) != '']"/>
    <xsl:if test="$members">
      <div class="group">
        <span class="group-name"><xsl:value-of select="$title"/></span>
        <ol class="members">
          <xsl:for-each select="$members">
            <li>
              <xsl:call-template name="connective"/>
              <xsl:apply-templates select="." mode="member"/>
            </li>
          </xsl:for-each>
        </ol>
      </div>
    </xsl:if>
  </xsl:template>

  <!-- The connective that stands before a member, when it holds a word. -->
  <xsl:template name="connective">
    <xsl:variable name="link" select="preceding-sibling::*[1][self::internalLink]"/>
    <xsl:if test="normalize-space($link) != '' and normalize-space($link) != ','">
      <span class="connective"><xsl:value-of select="normalize-space($link)"/></span>
      <xsl:text> </xsl:text>
    </xsl:if>
  </xsl:template>

  <xsl:template match="condition" mode="member">
    <xsl:if test="normalize-space(externalLink) != ''">
      <span class="connective"><xsl:value-of select="normalize-space(externalLink)"/></span>
    </xsl:if>
    <xsl:call-template name="triple"/>
  </xsl:template>

  <xsl:template match="system" mode="member">
    <xsl:call-template name="triple"/>
  </xsl:template>

  <xsl:template match="actionPerformance" mode="member">
    <table class="triple">
      <xsl:if test="normalize-space(mainverb) != ''">
        <tr>
          <th>Main verb</th>
          <td class="term"><xsl:call-template name="words"><xsl:with-param name="node" select="mainverb"/></xsl:call-template></td>
        </tr>
      </xsl:if>
      <xsl:if test="normalize-space(performance) != ''">
        <tr>
          <th>Performance</th>
          <td><xsl:for-each select="performance"><xsl:call-template name="triple"/></xsl:for-each></td>
        </tr>
      </xsl:if>
      <xsl:if test="normalize-space(conditions) != ''">
        <tr>
          <th>Conditions</th>
          <td>
            <xsl:apply-templates select="conditions" mode="group">
              <xsl:with-param name="title"/>
            </xsl:apply-templates>
          </td>
        </tr>
      </xsl:if>
    </table>
  </xsl:template>

  <!-- Subject, predicate and object of the context element, each shown only when it holds text. -->
  <xsl:template name="triple">
    <table class="triple">
      <xsl:if test="normalize-space(subject) != ''">
        <tr><th>Subject</th><td><xsl:apply-templates select="subject" mode="slot"/></td></tr>
      </xsl:if>
      <xsl:if test="normalize-space(predicate) != ''">
        <tr>
          <th>Predicate</th>
          <td class="term"><xsl:call-template name="words"><xsl:with-param name="node" select="predicate"/></xsl:call-template></td>
        </tr>
      </xsl:if>
      <xsl:if test="normalize-space(object) != ''">
        <tr><th>Object</th><td><xsl:apply-templates select="object" mode="slot"/></td></tr>
      </xsl:if>
    </table>
  </xsl:template>

  <!-- A subject or object slot in one of its three forms. -->
  <xsl:template match="subject|object" mode="slot">
    <xsl:variable name="name" select="local-name()"/>
    <xsl:choose>
      <xsl:when test="triple">
        <ol class="members">
          <xsl:for-each select="triple[normalize-space(.) != '']">
            <li>
              <xsl:call-template name="connective"/>
              <xsl:call-template name="triple"/>
            </li>
          </xsl:for-each>
        </ol>
      </xsl:when>
      <xsl:when test="predicate">
        <xsl:call-template name="triple"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="particle" select="(particle | pre)[normalize-space(.) != '']"/>
        <xsl:if test="$particle">
          <span class="particle"><xsl:value-of select="normalize-space($particle)"/></span>
          <xsl:text> </xsl:text>
        </xsl:if>
        <span class="term">
          <xsl:call-template name="words"><xsl:with-param name="node" select="*[local-name() = $name]"/></xsl:call-template>
        </span>
        <xsl:variable name="properties" select="property[normalize-space(.) != '']"/>
        <xsl:if test="$properties">
          <span class="properties">
            <xsl:text> (</xsl:text>
            <xsl:for-each select="$properties">
              <xsl:call-template name="connective"/>
              <xsl:call-template name="words"><xsl:with-param name="node" select="."/></xsl:call-template>
              <xsl:if test="position() != last()">; </xsl:if>
            </xsl:for-each>
            <xsl:text>)</xsl:text>
          </span>
        </xsl:if>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A term's words, with the reordering marks removed when the program provides the function. -->
  <xsl:template name="words">
    <xsl:param name="node"/>
    <xsl:choose>
      <xsl:when test="function-available('vx:words')"><xsl:value-of select="vx:words($node)"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="normalize-space($node)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Where the provision came from: the source sentence or table, and the unstructured text. -->
  <xsl:template name="source">
    <xsl:param name="meta"/>
    <xsl:variable name="record" select="$meta/originalElement"/>
    <xsl:variable name="unstructured" select="normalize-space($meta/unstructuredElement)"/>
    <xsl:if test="normalize-space($record) != '' or $unstructured != ''">
      <h3>Source</h3>
      <xsl:if test="normalize-space($record/@docRef) != '' or normalize-space($record/@secTitle) != ''">
        <p class="source">
          <xsl:value-of select="$record/@docRef"/>
          <xsl:if test="normalize-space($record/@secTitle) != ''">
            <xsl:if test="normalize-space($record/@docRef) != ''"> – </xsl:if>
            <xsl:value-of select="$record/@secTitle"/>
          </xsl:if>
        </p>
      </xsl:if>
      <xsl:choose>
        <xsl:when test="$record/table-wrap">
          <xsl:apply-templates select="$record/table-wrap" mode="source-table"/>
        </xsl:when>
        <xsl:when test="normalize-space($record) != ''">
          <p class="source"><xsl:value-of select="normalize-space($record)"/></p>
        </xsl:when>
      </xsl:choose>
      <xsl:if test="$unstructured != '' and $unstructured != normalize-space($record) and not($record/table-wrap)">
        <p class="source"><xsl:value-of select="$unstructured"/></p>
      </xsl:if>
    </xsl:if>
  </xsl:template>

  <!-- A source table: its label and title, and its rows and cells as text. -->
  <xsl:template match="table-wrap" mode="source-table">
    <p class="source">
      <xsl:value-of select="normalize-space(label)"/>
      <xsl:if test="normalize-space(label) != '' and normalize-space(caption/title) != ''">
        <xsl:text> </xsl:text>
      </xsl:if>
      <xsl:value-of select="normalize-space(caption/title)"/>
    </p>
    <xsl:for-each select=".//table">
      <table class="source-table">
        <xsl:for-each select=".//tr">
          <tr>
            <xsl:for-each select="td|th">
              <xsl:element name="{local-name()}">
                <xsl:if test="@colspan and number(@colspan) = number(@colspan)">
                  <xsl:attribute name="colspan"><xsl:value-of select="number(@colspan)"/></xsl:attribute>
                </xsl:if>
                <xsl:if test="@rowspan and number(@rowspan) = number(@rowspan)">
                  <xsl:attribute name="rowspan"><xsl:value-of select="number(@rowspan)"/></xsl:attribute>
                </xsl:if>
                <xsl:for-each select=".//text()[not(ancestor::graphic)][normalize-space(.) != '']">
                  <xsl:if test="position() &gt; 1"><xsl:text> </xsl:text></xsl:if>
                  <xsl:value-of select="normalize-space(.)"/>
                </xsl:for-each>
              </xsl:element>
            </xsl:for-each>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:for-each>
  </xsl:template>

</xsl:stylesheet>
