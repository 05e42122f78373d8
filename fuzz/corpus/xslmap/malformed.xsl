<?zvui-param name="a" minValue="-2147483649" maxValue="99999999999" defaultValue="x"?>
<?zvui-param name=a?>
<?zvui-param ?>
<?zvxml-option value="saveXmlLinks" value="x"?>
<r><?zvui-param name="in"?></r>
