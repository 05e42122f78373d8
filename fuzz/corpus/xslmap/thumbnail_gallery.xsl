<?xml version="1.0" encoding="UTF-8"?>
<?zvxml-option value="saveXmlThumbs"?>
<?zvui-param name="columns" label="Pictures in a row" minLabel="2" maxLabel="12" minValue="2" maxValue="12" defaultValue="6" type="Slider"?>
<?zvui-param name="showAddresses" label="Show page addresses" minValue="0" maxValue="1" defaultValue="0" type="Checkbox"?>
<!-- The pages as a gallery of their pictures, in rows of a chosen length,
     each picture a link to its page. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:param name="mapMark" select="''"/>
  <xsl:param name="columns" select="6"/>
  <xsl:param name="showAddresses" select="0"/>

  <xsl:template match="/sitemap">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title><xsl:value-of select="@name"/></title>
        <style>
          body { font-family: sans-serif; font-size: 12px; margin: 16px; }
          td { vertical-align: top; text-align: center; width: 96px; padding: 6px; }
          img.page { border: 1px solid #999; }
          .address { color: #666; font-size: 10px; word-break: break-all; }
        </style>
      </head>
      <body>
        <h1>
          <xsl:if test="$mapMark != ''"><img src="{$mapMark}" alt="" width="60" height="44"/> </xsl:if>
          <xsl:value-of select="@name"/>
        </h1>
        <table>
          <xsl:variable name="pages" select="descendant::page"/>
          <xsl:for-each select="$pages[$columns &lt;= 1 or position() mod $columns = 1]">
            <xsl:variable name="row" select="position()"/>
            <tr>
              <xsl:for-each select="$pages[position() &gt; ($row - 1) * $columns and position() &lt;= $row * $columns]">
                <td>
                  <a href="{@uri}"><img class="page" src="{@thumbnail}" width="60" height="44" alt=""/></a><br/>
                  <xsl:value-of select="@title"/>
                  <xsl:if test="$showAddresses != 0"><div class="address"><xsl:value-of select="@uri"/></div></xsl:if>
                </td>
              </xsl:for-each>
            </tr>
          </xsl:for-each>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
