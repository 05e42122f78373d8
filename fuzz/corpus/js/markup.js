<!--
hide();
//-->
</script><p>x</p><script type=x>c();</script>