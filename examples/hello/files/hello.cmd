@echo off
echo Hello from the Varnobe example product.
echo This program was installed in %~dp0
pause
