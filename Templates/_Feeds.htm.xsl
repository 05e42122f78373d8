<?xml version="1.0" encoding="UTF-8"?>
<!-- A news feed as the browser pane shows it: RSS 0.9x/2.0, RSS 1.0 (RDF) and
     Atom, with the feed's title and description and one entry per item.
     Everything taken from the feed is written as text; addresses become links
     only when they are http or https, so a feed cannot put script into the
     page. The pane shows the result only when it holds the marker element
     "Tessarin-Contained-Feed". -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:atom="http://www.w3.org/2005/Atom"
                xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
                xmlns:rss1="http://purl.org/rss/1.0/"
                xmlns:dc="http://purl.org/dc/elements/1.1/"
                exclude-result-prefixes="atom rdf rss1 dc">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title><xsl:value-of select="normalize-space(rss/channel/title | atom:feed/atom:title | rdf:RDF/rss1:channel/rss1:title)"/></title>
        <style>
          body { font-family: sans-serif; font-size: 14px; margin: 16px; color: #222; }
          h1 { font-size: 20px; margin-bottom: 4px; }
          .about { color: #555; margin-top: 0; }
          .item { border-top: 1px solid #ddd; padding: 8px 0; }
          .item h2 { font-size: 16px; margin: 0 0 4px 0; }
          .date { color: #777; font-size: 12px; }
          .text { white-space: pre-wrap; }
        </style>
      </head>
      <body>
        <div id="Tessarin-Contained-Feed">
          <xsl:apply-templates select="rss/channel | atom:feed | rdf:RDF"/>
        </div>
      </body>
    </html>
  </xsl:template>

  <!-- RSS 0.9x and 2.0 -->
  <xsl:template match="channel">
    <xsl:call-template name="heading">
      <xsl:with-param name="title" select="title"/>
      <xsl:with-param name="link" select="link"/>
      <xsl:with-param name="about" select="description"/>
    </xsl:call-template>
    <xsl:for-each select="item">
      <xsl:call-template name="entry">
        <xsl:with-param name="title" select="title"/>
        <xsl:with-param name="link" select="link"/>
        <xsl:with-param name="date" select="pubDate | dc:date"/>
        <xsl:with-param name="text" select="description"/>
      </xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <!-- RSS 1.0: the items are siblings of the channel -->
  <xsl:template match="rdf:RDF">
    <xsl:call-template name="heading">
      <xsl:with-param name="title" select="rss1:channel/rss1:title"/>
      <xsl:with-param name="link" select="rss1:channel/rss1:link"/>
      <xsl:with-param name="about" select="rss1:channel/rss1:description"/>
    </xsl:call-template>
    <xsl:for-each select="rss1:item">
      <xsl:call-template name="entry">
        <xsl:with-param name="title" select="rss1:title"/>
        <xsl:with-param name="link" select="rss1:link"/>
        <xsl:with-param name="date" select="dc:date"/>
        <xsl:with-param name="text" select="rss1:description"/>
      </xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <!-- Atom: the link that is the entry itself -->
  <xsl:template match="atom:feed">
    <xsl:call-template name="heading">
      <xsl:with-param name="title" select="atom:title"/>
      <xsl:with-param name="link" select="atom:link[not(@rel) or @rel = 'alternate'][1]/@href"/>
      <xsl:with-param name="about" select="atom:subtitle"/>
    </xsl:call-template>
    <xsl:for-each select="atom:entry">
      <xsl:call-template name="entry">
        <xsl:with-param name="title" select="atom:title"/>
        <xsl:with-param name="link" select="atom:link[not(@rel) or @rel = 'alternate'][1]/@href"/>
        <xsl:with-param name="date" select="(atom:updated | atom:published)[1]"/>
        <xsl:with-param name="text" select="(atom:summary | atom:content)[1]"/>
      </xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <xsl:template name="heading">
    <xsl:param name="title"/>
    <xsl:param name="link"/>
    <xsl:param name="about"/>
    <h1>
      <xsl:call-template name="linked">
        <xsl:with-param name="text" select="normalize-space($title)"/>
        <xsl:with-param name="href" select="normalize-space($link)"/>
      </xsl:call-template>
    </h1>
    <xsl:if test="normalize-space($about) != ''">
      <p class="about"><xsl:value-of select="normalize-space($about)"/></p>
    </xsl:if>
  </xsl:template>

  <xsl:template name="entry">
    <xsl:param name="title"/>
    <xsl:param name="link"/>
    <xsl:param name="date"/>
    <xsl:param name="text"/>
    <div class="item">
      <h2>
        <xsl:call-template name="linked">
          <xsl:with-param name="text" select="normalize-space($title)"/>
          <xsl:with-param name="href" select="normalize-space($link)"/>
        </xsl:call-template>
      </h2>
      <xsl:if test="normalize-space($date) != ''">
        <div class="date"><xsl:value-of select="normalize-space($date)"/></div>
      </xsl:if>
      <xsl:if test="normalize-space($text) != ''">
        <div class="text"><xsl:value-of select="$text"/></div>
      </xsl:if>
    </div>
  </xsl:template>

  <!-- The text, as a link when the address is http or https; an entry
       without a title shows its address. -->
  <xsl:template name="linked">
    <xsl:param name="text"/>
    <xsl:param name="href"/>
    <xsl:variable name="shown">
      <xsl:choose>
        <xsl:when test="$text != ''"><xsl:value-of select="$text"/></xsl:when>
        <xsl:when test="$href != ''"><xsl:value-of select="$href"/></xsl:when>
        <xsl:otherwise>(untitled)</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="scheme" select="translate(substring-before($href, ':'), 'HTPS', 'htps')"/>
    <xsl:choose>
      <xsl:when test="$scheme = 'http' or $scheme = 'https'">
        <a href="{$href}"><xsl:value-of select="$shown"/></a>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$shown"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
