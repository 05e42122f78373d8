<?zvui-param name="p0" minValue="0" maxValue="5" defaultValue="9"?>
<?zvui-param name="p1" minValue="1" maxValue="5" defaultValue="9"?>
<?zvui-param name="p2" minValue="2" maxValue="5" defaultValue="9"?>
<?zvui-param name="p3" minValue="3" maxValue="5" defaultValue="9"?>
<?zvui-param name="p4" minValue="4" maxValue="5" defaultValue="9"?>
<?zvui-param name="p5" minValue="5" maxValue="5" defaultValue="9"?>
<?zvui-param name="p6" minValue="6" maxValue="5" defaultValue="9"?>
<?zvui-param name="p7" minValue="7" maxValue="5" defaultValue="9"?>
<?zvui-param name="p8" minValue="8" maxValue="5" defaultValue="9"?>
<?zvui-param name="p9" minValue="9" maxValue="5" defaultValue="9"?>
<?zvui-param name="p10" minValue="10" maxValue="5" defaultValue="9"?>
<?zvui-param name="p11" minValue="11" maxValue="5" defaultValue="9"?>
<?zvui-param name="p12" minValue="12" maxValue="5" defaultValue="9"?>
<?zvui-param name="p13" minValue="13" maxValue="5" defaultValue="9"?>
<x/>