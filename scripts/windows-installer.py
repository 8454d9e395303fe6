#!/usr/bin/env python3
"""Writes the Windows installer's WiX source (for wixl) for an unpacked program folder:
    scripts/windows-installer.py FOLDER SETTINGS > palvern.wxs
SETTINGS is the build's windows-package.json (name, publisher, version, site, app_id, icon).
wixl reads the files by relative paths only: it is to be run in FOLDER's parent folder.
Every file of FOLDER is installed below the install folder (by default the user's programs
folder; per machine with ALLUSERS=1), with a Start menu entry for palvern.exe and, as a feature
of its own (ADDLOCAL=CliOnPath), palvern-cli's folder on the user's PATH. The product code is
new for each build, the upgrade code and the component codes are fixed by the application id,
so that a newer version replaces an older one."""
import json
import os
import sys
import uuid
from xml.sax.saxutils import quoteattr

folder = sys.argv[1]
with open(sys.argv[2], encoding='utf-8') as file:
    settings = json.load(file)
name, version, publisher, site, app_id, icon = (
    settings[key] for key in ('name', 'version', 'publisher', 'site', 'app_id', 'icon'))
namespace = uuid.uuid5(uuid.NAMESPACE_DNS, app_id)


def guid(key):
    return '{%s}' % str(uuid.uuid5(namespace, key)).upper()


def ident(prefix, path):
    return prefix + '_' + ''.join(c if c.isalnum() else '_' for c in path)


lines = []
components = []


def walk(relative, indent):
    here = os.path.join(folder, relative)
    for entry in sorted(os.listdir(here)):
        path = os.path.join(relative, entry) if relative else entry
        full = os.path.join(folder, path)
        if os.path.isdir(full):
            lines.append('%s<Directory Id=%s Name=%s>' % (indent, quoteattr(ident('d', path)), quoteattr(entry)))
            walk(path, indent + '  ')
            lines.append('%s</Directory>' % indent)
            continue
        component = ident('c', path)
        components.append(component)
        lines.append('%s<Component Id=%s Guid=%s Win64="yes">' % (indent, quoteattr(component), quoteattr(guid(path))))
        lines.append('%s  <File Id=%s Name=%s Source=%s KeyPath="yes"/>' % (
            indent, quoteattr(ident('f', path)), quoteattr(entry), quoteattr(os.path.join(os.path.basename(os.path.normpath(folder)), path))))
        lines.append('%s</Component>' % indent)


walk('', '          ')
has_cli = os.path.exists(os.path.join(folder, 'palvern-cli.exe'))
q = quoteattr
print('''<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name=%(name)s Language="1033" Version=%(version)s Manufacturer=%(publisher)s
           UpgradeCode=%(upgrade)s>
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perUser"
             Description=%(name)s Manufacturer=%(publisher)s/>
    <Property Id="ALLUSERS" Value="2"/>
    <Property Id="MSIINSTALLPERUSER" Value="1"/>
    <Property Id="ARPURLINFOABOUT" Value=%(site)s/>
    <Property Id="ARPPRODUCTICON" Value="palvern.ico"/>
    <Icon Id="palvern.ico" SourceFile=%(icon)s/>
    <MajorUpgrade DowngradeErrorMessage="A newer version is installed already."/>
    <Media Id="1" Cabinet="palvern.cab" EmbedCab="yes"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name=%(name)s>
%(files)s
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <Component Id="c_start_menu" Guid=%(menu_guid)s Win64="yes">
          <Shortcut Id="start_menu" Name=%(name)s Target="[INSTALLDIR]palvern.exe"
                    WorkingDirectory="INSTALLDIR" Icon="palvern.ico"/>
          <RegistryValue Root="HKCU" Key=%(key)s Name="StartMenu" Type="integer" Value="1"
                         KeyPath="yes"/>
        </Component>
      </Directory>
    </Directory>
    <Feature Id="Program" Title=%(name)s Level="1">
%(refs)s
      <ComponentRef Id="c_start_menu"/>
    </Feature>''' % dict(
    name=q(name), version=q(version), publisher=q(publisher), site=q(site), icon=q(icon),
    upgrade=q(guid('upgrade')), menu_guid=q(guid('start menu')), key=q('Software\\' + publisher + '\\' + name),
    files='\n'.join(lines), refs='\n'.join('      <ComponentRef Id=%s/>' % q(c) for c in components)))
if has_cli:
    print('''    <DirectoryRef Id="INSTALLDIR">
      <Component Id="c_cli_path" Guid=%(path_guid)s Win64="yes">
        <RegistryValue Root="HKCU" Key=%(key)s Name="CliOnPath" Type="integer" Value="1"
                       KeyPath="yes"/>
      </Component>
    </DirectoryRef>
    <Feature Id="CliOnPath" Title="palvern-cli on PATH" Level="1000">
      <ComponentRef Id="c_cli_path"/>
    </Feature>''' % dict(path_guid=q(guid('cli path')), key=q('Software\\' + publisher + '\\' + name)))
print('''  </Product>
</Wix>''')
