<?xml version="1.0" encoding="UTF-8"?>
<?zvui-param name="includeErrors" label="List pages with errors too" minValue="0" maxValue="1" defaultValue="0" type="Checkbox"?>
<!-- A site map for search engines in the sitemaps.org format: one url
     element per page of the site (other sites left out) with its address
     and, where the server gave it, the time it last changed. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns="http://www.sitemaps.org/schemas/sitemap/0.9">
  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>
  <xsl:param name="mapMark" select="''"/>
  <xsl:param name="includeErrors" select="0"/>

  <xsl:template match="/sitemap">
    <urlset>
      <xsl:for-each select=".//page[@offsite = 0 and starts-with(@uri, 'http') and
                                     ($includeErrors != 0 or @status = 200)]">
        <url>
          <loc><xsl:value-of select="@uri"/></loc>
          <xsl:if test="@timemodified"><lastmod><xsl:value-of select="@timemodified"/></lastmod></xsl:if>
        </url>
      </xsl:for-each>
    </urlset>
  </xsl:template>
</xsl:stylesheet>
