/*
 * Defines the single crawl-policy switch that the pane's pages read.
 */
#include "shell/CrawlPolicy.h"

CGlobal<CCrawlPolicy> g_crawlPolicy;
