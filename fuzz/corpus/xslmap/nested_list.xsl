<?xml version="1.0" encoding="UTF-8"?>
<?zvui-param name="maxDepth" label="Levels shown" minLabel="1" maxLabel="20" minValue="1" maxValue="20" defaultValue="6" type="Slider"?>
<?zvui-param name="showAddresses" label="Show page addresses" minValue="0" maxValue="1" defaultValue="0" type="Checkbox"?>
<!-- A plain site map: the pages as nested lists, each a link titled by its
     page, down to a chosen depth. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:param name="mapMark" select="''"/>
  <xsl:param name="maxDepth" select="6"/>
  <xsl:param name="showAddresses" select="0"/>

  <xsl:template match="/sitemap">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title><xsl:value-of select="@name"/></title>
        <style>
          body { font-family: sans-serif; font-size: 14px; margin: 16px; }
          ul { list-style: square; margin: 2px 0 2px 8px; padding-left: 16px; }
          .address { color: #666; font-size: 12px; margin-left: 8px; }
          .offsite { font-style: italic; }
        </style>
      </head>
      <body>
        <h1>
          <xsl:if test="$mapMark != ''"><img src="{$mapMark}" alt="" width="60" height="44"/> </xsl:if>
          <xsl:value-of select="@name"/>
        </h1>
        <xsl:if test="page">
          <ul><xsl:apply-templates select="page"><xsl:with-param name="depth" select="1"/></xsl:apply-templates></ul>
        </xsl:if>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="page">
    <xsl:param name="depth"/>
    <li>
      <a href="{@uri}">
        <xsl:if test="@offsite = 1"><xsl:attribute name="class">offsite</xsl:attribute></xsl:if>
        <xsl:value-of select="@title"/>
      </a>
      <xsl:if test="$showAddresses != 0"><span class="address"><xsl:value-of select="@uri"/></span></xsl:if>
      <xsl:if test="page and $depth &lt; $maxDepth">
        <ul><xsl:apply-templates select="page"><xsl:with-param name="depth" select="$depth + 1"/></xsl:apply-templates></ul>
      </xsl:if>
    </li>
  </xsl:template>
</xsl:stylesheet>
