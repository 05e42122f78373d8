<?xml version="1.0" encoding="UTF-8"?>
<!-- The task list page: one row per scheduled update, with its site, the
     publishing site it posts to and when it runs. Task names go into data-
     attributes and are read by the script, never written into script text. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:param name="graphicsDirUrl" select="''"/>
  <xsl:param name="siteFile" select="''"/>
  <xsl:param name="newEnabled" select="0"/>

  <xsl:template match="/tasks">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title>Scheduled updates</title>
        <style>
          body { font-family: sans-serif; font-size: 14px; margin: 16px; }
          table { border-collapse: collapse; width: 100%; }
          th, td { text-align: left; padding: 4px 8px; border-bottom: 1px solid #ddd; }
          tr.task { cursor: pointer; }
          tr.task:hover { background: #eef; }
          .none { color: #666; }
        </style>
        <script>
          function call(name, row) {
            if (!window.external || !window.external[name]) return;
            if (row) window.external[name](row.getAttribute('data-task'));
            else window.external[name]();
          }
          function options(event, row) {
            event.preventDefault();
            if (!window.external || !window.external.TaskOptions) return;
            window.external.TaskOptions(row, row.getAttribute('data-task'));
          }
        </script>
      </head>
      <body>
        <h1>Scheduled updates</h1>
        <p>
          <button type="button" onclick="call('NewTask')">
            <xsl:if test="$newEnabled = 0"><xsl:attribute name="disabled">disabled</xsl:attribute></xsl:if>
            <xsl:text>New scheduled update</xsl:text>
            <xsl:if test="$siteFile != ''"> of <xsl:value-of select="$siteFile"/></xsl:if>
          </button>
        </p>
        <xsl:choose>
          <xsl:when test="task">
            <table>
              <tr><th>Task</th><th>Site file</th><th>Publishing site</th><th>Runs</th></tr>
              <xsl:apply-templates select="task"/>
            </table>
          </xsl:when>
          <xsl:otherwise><p class="none">No update is scheduled.</p></xsl:otherwise>
        </xsl:choose>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="task">
    <tr class="task" data-task="{name}" title="{site-path}"
        ondblclick="call('EditTask', this)" oncontextmenu="options(event, this)">
      <td><xsl:value-of select="name"/></td>
      <td><xsl:value-of select="site-file"/></td>
      <td>
        <xsl:choose>
          <xsl:when test="url != ''"><xsl:value-of select="url"/></xsl:when>
          <xsl:otherwise><span class="none">(None)</span></xsl:otherwise>
        </xsl:choose>
      </td>
      <td><xsl:value-of select="trigger"/></td>
    </tr>
  </xsl:template>
</xsl:stylesheet>
