<?xml version="1.0" encoding="UTF-8"?>
<?zvxml-option value="saveXmlMimeType"?>
<?zvxml-option value="saveXmlLinks"?>
<!-- A table of the crawled pages for a spreadsheet: one line per page, with
     its address, title, status, type, last change and link counts. Fields
     are quoted and inner quotes doubled, as CSV readers expect. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <!-- In an attribute, since the program drops text nodes that are only
       white space when it loads a stylesheet. -->
  <xsl:variable name="newline" select="'&#10;'"/>

  <xsl:template match="/sitemap">
    <xsl:text>"Address","Title","Status","Type","Modified","Off site","Links in","Links out"</xsl:text>
    <xsl:value-of select="$newline"/>
    <xsl:apply-templates select="//page"/>
  </xsl:template>

  <xsl:template match="page">
    <xsl:call-template name="field"><xsl:with-param name="text" select="@uri"/></xsl:call-template>
    <xsl:text>,</xsl:text>
    <xsl:call-template name="field"><xsl:with-param name="text" select="@title"/></xsl:call-template>
    <xsl:text>,</xsl:text>
    <xsl:value-of select="@status"/>
    <xsl:text>,</xsl:text>
    <xsl:call-template name="field"><xsl:with-param name="text" select="@mime-type"/></xsl:call-template>
    <xsl:text>,</xsl:text>
    <xsl:value-of select="@timemodified"/>
    <xsl:text>,</xsl:text>
    <xsl:value-of select="@offsite"/>
    <xsl:text>,</xsl:text>
    <xsl:value-of select="count(links-in/link)"/>
    <xsl:text>,</xsl:text>
    <xsl:value-of select="count(links-out/link)"/>
    <xsl:value-of select="$newline"/>
  </xsl:template>

  <xsl:template name="field">
    <xsl:param name="text"/>
    <xsl:text>"</xsl:text>
    <xsl:call-template name="double-quotes"><xsl:with-param name="text" select="$text"/></xsl:call-template>
    <xsl:text>"</xsl:text>
  </xsl:template>

  <xsl:template name="double-quotes">
    <xsl:param name="text"/>
    <xsl:choose>
      <xsl:when test="contains($text, '&quot;')">
        <xsl:value-of select="substring-before($text, '&quot;')"/>
        <xsl:text>""</xsl:text>
        <xsl:call-template name="double-quotes">
          <xsl:with-param name="text" select="substring-after($text, '&quot;')"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
