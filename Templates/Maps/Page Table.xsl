<?xml version="1.0" encoding="UTF-8"?>
<?zvxml-option value="saveXmlMimeType"?>
<?zvxml-option value="saveXmlLinks"?>
<?zvui-param name="showType" label="Show the content type" minValue="0" maxValue="1" defaultValue="1" type="Checkbox"?>
<?zvui-param name="showLinks" label="Show link counts" minValue="0" maxValue="1" defaultValue="0" type="Checkbox"?>
<!-- Every page in one table: its status, title and address, with its
     content type and how many links lead to and from it when chosen. Pages
     with a status other than 200 or 304 stand out. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:param name="mapMark" select="''"/>
  <xsl:param name="showType" select="1"/>
  <xsl:param name="showLinks" select="0"/>

  <xsl:template match="/sitemap">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title><xsl:value-of select="@name"/></title>
        <style>
          body { font-family: sans-serif; font-size: 13px; margin: 16px; }
          table { border-collapse: collapse; }
          th, td { border: 1px solid #ccc; padding: 3px 8px; text-align: left; }
          th { background: #eee; }
          tr.problem td { background: #fdd; }
        </style>
      </head>
      <body>
        <h1>
          <xsl:if test="$mapMark != ''"><img src="{$mapMark}" alt="" width="60" height="44"/> </xsl:if>
          <xsl:value-of select="@name"/>
        </h1>
        <table>
          <tr>
            <th>Status</th><th>Title</th><th>Address</th>
            <xsl:if test="$showType != 0"><th>Type</th></xsl:if>
            <xsl:if test="$showLinks != 0"><th>Links in</th><th>Links out</th></xsl:if>
          </tr>
          <xsl:for-each select=".//page">
            <tr>
              <xsl:if test="@status != 200 and @status != 304"><xsl:attribute name="class">problem</xsl:attribute></xsl:if>
              <td><xsl:value-of select="@status"/></td>
              <td><xsl:value-of select="@title"/></td>
              <td><a href="{@uri}"><xsl:value-of select="@uri"/></a></td>
              <xsl:if test="$showType != 0"><td><xsl:value-of select="@mime-type"/></td></xsl:if>
              <xsl:if test="$showLinks != 0">
                <td><xsl:value-of select="count(links-in/link)"/></td>
                <td><xsl:value-of select="count(links-out/link)"/></td>
              </xsl:if>
            </tr>
          </xsl:for-each>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
