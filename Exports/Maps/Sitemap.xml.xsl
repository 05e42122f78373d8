<?xml version="1.0" encoding="UTF-8"?>
<!-- A sitemaps.org file for search engines: the site's own pages that
     answered well, with their last change where the server gave one. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns="http://www.sitemaps.org/schemas/sitemap/0.9">
  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/sitemap">
    <urlset>
      <xsl:apply-templates select="//page[@offsite = '0' and @status &gt;= 200 and @status &lt; 300
                                   and (starts-with(@uri, 'http://') or starts-with(@uri, 'https://'))]"/>
    </urlset>
  </xsl:template>

  <xsl:template match="page">
    <url>
      <loc><xsl:value-of select="@uri"/></loc>
      <xsl:if test="@timemodified != ''">
        <lastmod><xsl:value-of select="@timemodified"/></lastmod>
      </xsl:if>
    </url>
  </xsl:template>
</xsl:stylesheet>
